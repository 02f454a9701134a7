#include "analysis/CodePageDetection.h"

#include "analysis/StandardTables.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr std::size_t ScoredBytes = 64 * 1024;

// A code page is told by how its decoding reads as Russian or as English: each model knows some
// of the other's words, and the other languages of Cyrillic letters read near enough to Russian
// to tell a code page that decodes them from one that does not.
constexpr std::array<Language, 2> DetectionLanguages = {Language::Russian, Language::English};

// The texts' first bytes decoded through the table; an entry that is not one character
// becomes a character the model does not know, and an empty one drops its byte.
std::vector<std::string> Decoded(std::span<const std::string_view> texts,
                                 const SubstitutionTable& table, std::uint8_t unknown)
{
    std::vector<std::string> decoded;
    // The limit is shared by all the texts in turn. Once it is used up the remaining texts decode
    // to empty strings, so there is still one result per text.
    std::size_t left = ScoredBytes;
    for (const std::string_view text : texts) {
        std::string out;
        for (const char c : text.substr(0, std::min(left, text.size()))) {
            const std::string& entry = table.entry(static_cast<std::uint8_t>(c));
            if (entry.size() == 1)
                out += entry;
            else if (!entry.empty())
                out += static_cast<char>(unknown);
        }
        left -= std::min(left, text.size());
        decoded.push_back(std::move(out));
    }
    return decoded;
}

} // namespace

CodePageDetection DetectCodePage(std::span<const std::string_view> texts)
{
    CodePageDetection detection;
    const BuiltInModels loaded = LoadBuiltInModels(DetectionLanguages);
    if (!loaded.error.empty()) {
        detection.error = loaded.error;
        return detection;
    }
    const std::vector<const LanguageModel*>& models = loaded.models;
    std::size_t upper = 0, all = 0;
    for (const std::string_view text : texts) {
        const std::string_view scored = text.substr(0, ScoredBytes);
        upper += static_cast<std::size_t>(std::count_if(scored.begin(), scored.end(), [](char c) {
            return static_cast<unsigned char>(c) >= 0x80;
        }));
        all += scored.size();
    }
    std::vector<std::vector<std::string>> decodings;
    for (const StandardTable* table :
         StandardTablesFor(all ? static_cast<double>(upper) / static_cast<double>(all) : 0.0)) {
        const StandardTable& standard = *table;
        CodePageScore best{standard.name, Language::Russian, HUGE_VAL};
        for (std::size_t l = 0; l < models.size(); ++l) {
            const std::vector<std::string> decoded =
                Decoded(texts, standard.table, models[l]->unknownCharacter());
            Score score = 0;
            std::size_t length = 0;
            for (const std::string& text : decoded) {
                score += models[l]->ScoreText(text);
                length += text.size();
            }
            const double bits = length == 0 ? HUGE_VAL : BitsPerCharacter(score, length);
            if (bits < best.bitsPerCharacter)
                best = {standard.name, DetectionLanguages[l], bits};
            if (l == 0)
                decodings.push_back(decoded);
        }
        detection.scores.push_back(best);
    }
    std::vector<std::size_t> order(detection.scores.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return detection.scores[a].bitsPerCharacter < detection.scores[b].bitsPerCharacter;
    });
    std::vector<CodePageScore> sorted;
    for (const std::size_t i : order)
        sorted.push_back(detection.scores[i]);
    detection.scores = sorted;

    const std::size_t best = order.front();
    detection.bitsPerCharacter = detection.scores.front().bitsPerCharacter;
    detection.name =
        detection.bitsPerCharacter <= ReadsAsLanguageBits ? detection.scores.front().name : "none";
    detection.margin = HUGE_VAL;
    for (std::size_t k = 1; k < order.size(); ++k) {
        if (decodings[order[k]] == decodings[best]) {
            detection.alike.push_back(detection.scores[k].name);
        } else if (detection.margin == HUGE_VAL) {
            detection.margin = detection.scores[k].bitsPerCharacter - detection.bitsPerCharacter;
        }
    }
    return detection;
}
