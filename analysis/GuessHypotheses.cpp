#include "analysis/GuessHypotheses.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

// How many characters the search offers first: the letters of the language, the space and the
// commonest punctuation. Defended by the guess-accuracy rows at 128 B to 500 B (make bench),
// where without it digits, signs and the other script's letters take the letters' place.
constexpr std::size_t CommonTargets = 48;

// Letters of the other script than the model's language's: Latin for a Cyrillic language,
// Cyrillic for English.
bool ForeignLetter(const LanguageModel& model, std::uint8_t c)
{
    const bool latin = c < 0x80;
    return IsLetter1251(c) && (model.language().starts_with("en") ? !latin : latin);
}

// Bytes for which `movable` holds may take the characters for which `target` holds; the other
// bytes keep their own value (or their given entry).
Hypothesis SearchHypothesis(GuessMethod method, const TextNgrams& text, const Givens& givens,
                            const LanguageModel& model, const GuessSettings& settings,
                            const std::function<bool(int)>& movable,
                            const std::function<bool(int)>& target)
{
    Hypothesis hypothesis;
    hypothesis.method = method;
    hypothesis.start.assign(text.size(), 0);
    std::array<bool, 256> taken = givens.taken;
    taken[givens.opaque] = true;
    taken[0] = true;
    for (int local = 0; local < text.size(); ++local) {
        const std::uint8_t byte = text.bytes[local];
        // Byte 0 never keeps its value: a text has no character 0.
        if (givens.fixed[local] || (byte != 0 && !movable(byte))) {
            hypothesis.start[local] = givens.fixed[local] ? givens.fixedCharacter[local] : byte;
            taken[hypothesis.start[local]] = true;
        } else {
            hypothesis.space.movable.push_back(local);
        }
    }
    std::stable_sort(hypothesis.space.movable.begin(), hypothesis.space.movable.end(),
                     [&](int a, int b) { return text.byteCounts[a] > text.byteCounts[b]; });
    for (int c = 1; c < 256; ++c) {
        if (!taken[c] && target(c))
            hypothesis.space.targets.push_back(static_cast<std::uint8_t>(c));
    }
    // Characters the model knows come first, most frequent first.
    std::stable_sort(
        hypothesis.space.targets.begin(), hypothesis.space.targets.end(),
        [&](std::uint8_t a, std::uint8_t b) { return model.frequency(a) > model.frequency(b); });
    // More bytes than characters to give them (all 256 byte values, or many given entries):
    // the rarest bytes keep their own value if no byte has it, or share the rarest character.
    while (hypothesis.space.movable.size() > hypothesis.space.targets.size()) {
        const int local = hypothesis.space.movable.back();
        const std::uint8_t byte = text.bytes[local];
        const bool ownFree =
            byte != 0 && !taken[byte] &&
            std::find(hypothesis.space.targets.begin(), hypothesis.space.targets.end(), byte) ==
                hypothesis.space.targets.end();
        hypothesis.start[local] = ownFree ? byte
                                  : hypothesis.space.targets.empty()
                                      ? std::uint8_t{'?'}
                                      : hypothesis.space.targets.back();
        taken[hypothesis.start[local]] = true;
        hypothesis.space.movable.pop_back();
    }
    for (const std::uint8_t target : hypothesis.space.targets) {
        if (hypothesis.space.common.size() < CommonTargets && !ForeignLetter(model, target))
            hypothesis.space.common.push_back(target);
    }
    // The start: the commonest bytes get the commonest characters of the language's script.
    std::vector<std::uint8_t> order = hypothesis.space.common;
    for (const std::uint8_t target : hypothesis.space.targets) {
        if (std::find(order.begin(), order.end(), target) == order.end())
            order.push_back(target);
    }
    for (std::size_t i = 0; i < hypothesis.space.movable.size(); ++i)
        hypothesis.start[hypothesis.space.movable[i]] = order[i];
    // Hints replace the frequency start, by swapping with the byte that had the character.
    for (const auto& [byte, character] : settings.hints) {
        const int local = text.localOf[byte];
        const auto& movableBytes = hypothesis.space.movable;
        if (local < 0 ||
            std::find(movableBytes.begin(), movableBytes.end(), local) == movableBytes.end())
            continue;
        const auto holder = std::find(hypothesis.start.begin(), hypothesis.start.end(), character);
        if (holder != hypothesis.start.end()) {
            const auto other = static_cast<int>(holder - hypothesis.start.begin());
            if (std::find(movableBytes.begin(), movableBytes.end(), other) == movableBytes.end())
                continue;
            *holder = hypothesis.start[local];
        } else if (std::find(hypothesis.space.targets.begin(), hypothesis.space.targets.end(),
                             character) == hypothesis.space.targets.end()) {
            continue;
        }
        hypothesis.start[local] = character;
    }
    hypothesis.penalty =
        static_cast<double>(hypothesis.space.movable.size()) *
        std::log(std::max<double>(2.0, static_cast<double>(hypothesis.space.targets.size())));
    return hypothesis;
}

} // namespace

Givens ReadGivens(const TextNgrams& text, const GuessSettings& settings, const LanguageModel& model)
{
    Givens givens;
    givens.opaque = model.unknownCharacter();
    for (int b = 0; b < 256; ++b) {
        const std::string& entry = settings.start.entry(static_cast<std::uint8_t>(b));
        if (settings.fixed[b] && entry.size() == 1)
            givens.taken[static_cast<unsigned char>(entry[0])] = true;
    }
    givens.fixed.assign(text.size(), false);
    givens.fixedCharacter.assign(text.size(), 0);
    for (int local = 0; local < text.size(); ++local) {
        const std::uint8_t byte = text.bytes[local];
        if (!settings.fixed[byte])
            continue;
        const std::string& entry = settings.start.entry(byte);
        givens.fixed[local] = true;
        givens.fixedCharacter[local] =
            entry.size() == 1 ? static_cast<std::uint8_t>(entry[0]) : givens.opaque;
    }
    return givens;
}

Hypothesis StandardHypothesis(const StandardTable& standard, const TextNgrams& text,
                              const Givens& givens)
{
    Hypothesis hypothesis;
    hypothesis.method = GuessMethod::StandardTable;
    hypothesis.standard = &standard;
    hypothesis.penalty = std::log(static_cast<double>(StandardTables().size()));
    for (int local = 0; local < text.size(); ++local) {
        const std::string& entry = standard.table.entry(text.bytes[local]);
        hypothesis.start.push_back(givens.fixed[local] ? givens.fixedCharacter[local]
                                   : entry.size() == 1 ? static_cast<std::uint8_t>(entry[0])
                                                       : givens.opaque);
    }
    return hypothesis;
}

std::vector<Hypothesis> SearchHypotheses(const TextNgrams& text, const Givens& givens,
                                         const LanguageModel& model, const GuessSettings& settings)
{
    const auto any = [](int) { return true; };
    std::vector<Hypothesis> list;
    if (model.unspaced()) {
        // Every byte a letter in small letters, a digit or a sign: such a text has no case.
        list.push_back(SearchHypothesis(
            GuessMethod::WithoutSpaces, text, givens, model, settings, any, [](int c) {
                const auto code = static_cast<std::uint8_t>(c);
                return c != 0 && !IsWhitespace1251(code) && !IsCapital1251(code);
            }));
        return list;
    }
    list.push_back(SearchHypothesis(
        GuessMethod::LettersScrambled, text, givens, model, settings,
        [](int b) { return b >= 0xC0; }, [](int c) { return c >= 0xC0; }));
    list.push_back(SearchHypothesis(
        GuessMethod::AsciiKept, text, givens, model, settings, [](int b) { return b >= 0x80; },
        [](int c) { return c >= 0x80; }));
    list.push_back(SearchHypothesis(GuessMethod::AllBytesScrambled, text, givens, model, settings,
                                    any, [](int c) { return c != 0; }));
    return list;
}
