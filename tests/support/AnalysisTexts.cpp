/*
 * Supplies sample texts, ways to encode them and scores for how well a table decodes them. The
 * prose is held as one Windows-1251 byte per character, so the helpers can treat a byte as a
 * character. A text is encoded by a byte permutation, by the inverse of a substitution table, or
 * by giving one byte to each unit of one or two characters. Accuracy scores a table against the
 * original text, while CharactersGivenBack scores it against the units that TileEncoded recorded.
 */
#include "AnalysisTexts.h"

#include "table/Utf8Reading.h"
#include "table/Windows1251.h"

#include <algorithm>
#include <numeric>
#include <random>
#include <stdexcept>

// Converts one character at a time, dropping the UTF-8 bytes just read from the front of the view.
// Malformed UTF-8 and characters without a Windows-1251 byte both end in an exception, so a
// mistyped sample fails at once instead of being quietly altered.
std::string Windows1251(std::string_view utf8)
{
    std::string out;
    while (!utf8.empty()) {
        const auto character = ReadUtf8Character(utf8);
        const int byte = character ? UnicodeToWindows1251(character->value) : -1;
        if (byte < 0)
            throw std::invalid_argument("not Windows-1251 text");
        out += static_cast<char>(byte);
        utf8.remove_prefix(character->length);
    }
    return out;
}

// The text is converted on the first call and kept for the whole run, so callers may hold the
// reference. Dashes and ё have Windows-1251 bytes; a new character that has none would make the
// first call throw.
const std::string& RussianProse()
{
    static const std::string text = Windows1251(
        "Утром над рекой стоял туман, и старый паромщик долго не решался отвязать лодку.\n"
        "Он сидел на крыльце, курил и смотрел, как из белой мглы медленно выступают\n"
        "ивы на том берегу. Внук прибежал из дома с кружкой горячего чая и спросил,\n"
        "поедут ли они сегодня за сетями.\n"
        "— Подождём немного, — ответил старик. — Туман скоро поднимется, тогда и поедем.\n"
        "Мальчик сел рядом и стал рассказывать о том, что видел вчера в лесу: лису,\n"
        "которая перебежала тропинку, и большую серую птицу, сидевшую на сосне. Дед\n"
        "слушал его внимательно, кивал и иногда задавал вопросы, хотя давно знал все\n"
        "тропинки и всех птиц в округе. Ему нравилось, как мальчик говорит о простых\n"
        "вещах так, будто открывает их впервые.\n"
        "Когда солнце поднялось над лесом, туман стал редеть, и вода заблестела.\n"
        "Они спустились к причалу, сложили в лодку вёсла, ведро и старый плащ. Река в\n"
        "этом месте была широкой и спокойной, только у самого берега течение крутило\n"
        "мелкие водовороты. Старик оттолкнулся от мостков, и лодка плавно пошла вперёд.\n"
        "— А правда, что раньше здесь был мост? — спросил внук.\n"
        "— Был, — сказал дед. — Его смыло весной, когда мне было столько же лет, сколько\n"
        "тебе сейчас. С тех пор и возим людей на пароме.\n"
        "Сети стояли у дальнего острова. Улов оказался небольшим, но мальчик радовался\n"
        "каждой рыбе, словно это было настоящее сокровище. На обратном пути они молчали,\n"
        "и только вёсла мерно плескались в воде.\n");
    return text;
}

// Plain ASCII, so the conversion leaves its bytes as they are.
const std::string& EnglishProse()
{
    static const std::string text = Windows1251(
        "The morning was grey and still when the ferryman came down to the river.\n"
        "He sat on the steps of his house for a long while, watching the willows on the\n"
        "far bank rise slowly out of the mist. His grandson ran out with a cup of hot\n"
        "tea and asked whether they would go out to the nets today.\n"
        "\"Let us wait a little,\" the old man said. \"The fog will lift soon, and then we\n"
        "shall go.\" The boy sat down beside him and told him about the fox he had seen\n"
        "in the woods the day before, and about a large grey bird sitting in a pine tree.\n"
        "His grandfather listened carefully, nodding now and then, although he had known\n"
        "every path and every bird in the valley for most of his life. He liked the way\n"
        "the boy spoke of simple things as if he were the first to discover them.\n"
        "When the sun climbed above the forest, the mist began to thin and the water\n"
        "started to shine. They went down to the landing, put the oars, a bucket and an\n"
        "old coat into the boat, and pushed off from the wooden pier. The river was wide\n"
        "and calm there, and only near the bank did the current turn in small circles.\n");
    return text;
}

// Includes ґ, є, і and ї, which Windows-1251 has beyond the Russian alphabet.
const std::string& UkrainianProse()
{
    static const std::string text = Windows1251(
        "Навесні в нашому селі завжди пахне вогкою землею і димом з городів. Дід Іван\n"
        "щоранку виходить на ґанок, довго дивиться на річку й каже, що цього року вода\n"
        "прийде пізно. Онука сміється з нього, бо він щороку каже те саме, а потім\n"
        "першим біжить дивитися, як крига тріщить під мостом. Її мати працює в школі,\n"
        "учить дітей писати і рахувати, а ввечері перевіряє зошити при лампі. Коли\n"
        "вони сідають вечеряти, дід розповідає про війну, про свою молодість і про те,\n"
        "як колись їздив до міста на возі, і дорога займала цілий день. Тепер автобус\n"
        "довозить туди за годину, але дід усе одно не любить міста: там гамірно, люди\n"
        "поспішають і ніхто не вітається. Є в нього давня мрія: збудувати нову хату\n"
        "біля лісу, посадити яблуні та груші, щоб онуки мали де відпочивати влітку.\n"
        "Він уже й дошки приготував, і цвяхи купив, тільки сили вже не ті, що були.\n");
    return text;
}

// Replaces each byte by the permutation's value at that index and keeps the length. The step can
// be reversed only if no value occurs twice in the array, as holds for RandomPermutation.
std::string Scrambled(std::string_view text, const std::array<std::uint8_t, 256>& permutation)
{
    std::string out(text);
    // Where char is signed, Cyrillic bytes are negative, so they become unsigned before they index
    // the array.
    for (char& c : out)
        c = static_cast<char>(permutation[static_cast<unsigned char>(c)]);
    return out;
}

// Shuffles the values 0 to 255, so each occurs exactly once. A seed repeats its order with the
// same standard library, but std::shuffle may give another order with a different one, so tests
// should not expect particular bytes.
std::array<std::uint8_t, 256> RandomPermutation(std::uint64_t seed)
{
    std::array<std::uint8_t, 256> permutation;
    std::iota(permutation.begin(), permutation.end(), 0);
    std::shuffle(permutation.begin(), permutation.end(), std::mt19937_64(seed));
    return permutation;
}

namespace {

// Inverts the table: for each character, the byte whose entry is exactly that character, or -1 if
// there is none. Empty and longer entries are skipped.
std::array<int, 256> BytesOf(const SubstitutionTable& table)
{
    std::array<int, 256> byteOf;
    byteOf.fill(-1);
    // Going down lets the lowest byte win when entries repeat: if 65 and 200 both hold "A", 200 is
    // stored first and 65 then replaces it.
    for (int b = 255; b >= 0; --b) {
        const std::string& entry = table.entry(static_cast<std::uint8_t>(b));
        if (entry.size() == 1)
            byteOf[static_cast<unsigned char>(entry[0])] = b;
    }
    return byteOf;
}

} // namespace

// Prepares a text for Encoded by putting a hyphen in place of each character that no
// single-character entry gives. The length stays the same, so positions still match the source
// text.
std::string Encodable(std::string_view text, const SubstitutionTable& table)
{
    const std::array<int, 256> byteOf = BytesOf(table);
    std::string out(text);
    for (char& c : out) {
        if (byteOf[static_cast<unsigned char>(c)] < 0)
            c = '-';
    }
    return out;
}

// Expects every character to have a byte in the table, which Encodable arranges when the table
// also has an entry for the hyphen.
std::string Encoded(std::string_view text, const SubstitutionTable& table)
{
    const std::array<int, 256> byteOf = BytesOf(table);
    std::string out;
    for (const char c : text)
        out += static_cast<char>(byteOf[static_cast<unsigned char>(c)]);
    return out;
}

// Compares position by position, so an entry longer than one character counts as wrong.
double Accuracy(const SubstitutionTable& table, std::string_view raw, std::string_view original)
{
    std::size_t right = 0;
    for (std::size_t i = 0; i < raw.size() && i < original.size(); ++i)
        right += table.entry(static_cast<std::uint8_t>(raw[i])) == std::string(1, original[i]);
    // Dividing by the original's length counts missing bytes as errors: three right bytes for a
    // text of four give 0.75.
    return original.empty() ? 1.0
                            : static_cast<double>(right) / static_cast<double>(original.size());
}

// Reads from left to right and takes two characters whenever they form a tile, otherwise one. With
// the tile "th", the text "that" becomes the units "th", "a" and "t", encoded as order[0],
// order[1] and order[2].
TileText TileEncoded(std::string_view text, const std::set<std::string>& tiles, std::uint64_t seed)
{
    const std::array<std::uint8_t, 256> order = RandomPermutation(seed);
    std::map<std::string, std::uint8_t> byteOf;
    TileText encoded;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = tiles.count(std::string(text.substr(i, 2))) ? 2 : 1;
        const std::string unit(text.substr(i, length));
        // The map's size before insertion picks the next byte in the shuffled order. A unit seen
        // before keeps its first byte, because emplace leaves an existing key alone.
        const auto [at, added] = byteOf.emplace(unit, order[byteOf.size() % 256]);
        if (added)
            encoded.units[at->second] = unit;
        encoded.bytes += static_cast<char>(at->second);
        i += length;
    }
    return encoded;
}

// Weighs each unit by its length: if only "a" is wrong in "th", "a", "t", the score is 3 / 4 =
// 0.75. An entry must match the whole unit to count, and an empty text scores 1.0.
double CharactersGivenBack(const SubstitutionTable& table, const TileText& text)
{
    double right = 0, all = 0;
    for (const char c : text.bytes) {
        const auto byte = static_cast<std::uint8_t>(c);
        const std::string& unit = text.units.at(byte);
        all += static_cast<double>(unit.size());
        right += table.entry(byte) == unit ? static_cast<double>(unit.size()) : 0;
    }
    return all > 0 ? right / all : 1.0;
}
