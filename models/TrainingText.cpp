/*
 * Turns UTF-8 pages and plain texts into Windows-1251 paragraphs, tests which read as prose,
 * assigns blocks to roles and writes varied documents. HTML goes through ConvertHtmlToText first,
 * which still yields UTF-8; ConvertUtf8ToWindows1251 then makes one byte per character. The
 * splitters, the prose test and the variation work byte by byte with Windows-1251 values, so they
 * belong after that conversion, which also removes the CR they do not handle. VaryDocument takes
 * its choices from the caller's TextRandom, whose state is all that carries over between calls:
 * the same seed and the same order of calls give the same text.
 */
#include "models/TrainingText.h"

#include "analysis/CharacterClasses.h"
#include "table/CaseConversion.h"
#include "table/Windows1251.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace {

// The next code point of UTF-8 text, or U+FFFD for a malformed sequence (one byte consumed).
char32_t NextCodePoint(std::string_view text, std::size_t& i)
{
    // i moves past the lead byte before anything is checked, so every return leaves the caller at
    // least one byte further on and its loop ends.
    const auto lead = static_cast<unsigned char>(text[i++]);
    if (lead < 0x80)
        return lead;
    // Counts the continuation bytes from the lead byte's range; -1 marks a lone continuation byte
    // (0x80 to 0xBF), which cannot start a sequence.
    int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : -1;
    if (extra < 0 || i + extra > text.size())
        return 0xFFFD;
    // The shifted mask keeps the payload bits of the lead byte: 0x1F, 0x0F or 0x07 for one, two or
    // three further bytes. For D0 9F this gives 0x10, then (0x10 << 6) | 0x1F = 0x41F.
    char32_t code = lead & (0x3F >> extra);
    for (int k = 0; k < extra; ++k) {
        // Reads ahead without moving i, so after a bad continuation byte decoding resumes right
        // behind the lead byte and that byte is looked at again as a possible start.
        const auto next = static_cast<unsigned char>(text[i + k]);
        if ((next & 0xC0) != 0x80)
            return 0xFFFD;
        code = (code << 6) | (next & 0x3F);
    }
    i += extra;
    return code;
}

bool IsLetter(unsigned char c)
{
    return IsLetter1251(c);
}

// The range test leaves out ASCII letters, so Latin a to z are letters but not Cyrillic.
bool IsCyrillic(unsigned char c)
{
    return c >= 0x80 && IsLetter1251(c);
}

// Returns a view into the caller's buffer, so it is valid no longer than that buffer. CR is not
// stripped.
std::string_view Trimmed(std::string_view line)
{
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t'))
        line.remove_prefix(1);
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t'))
        line.remove_suffix(1);
    return line;
}

// Expects a trimmed line. The length test comes first, so line[0] exists; "-----" qualifies, while
// "--", "aaa" and "- - -" do not.
bool IsUnderline(std::string_view line)
{
    return line.size() >= 3 && !IsLetter(static_cast<unsigned char>(line[0])) &&
           std::all_of(line.begin(), line.end(), [&](char c) { return c == line[0]; });
}

// Searches the old text and builds a new one, so inserted text is never searched again; that is
// what lets "\n" become "\r\n" without end. The searched string must not be empty, or the start
// would not advance.
void ReplaceAll(std::string& text, std::string_view from, std::string_view to)
{
    std::string out;
    std::size_t start = 0;
    for (std::size_t at; (at = text.find(from, start)) != std::string::npos;
         start = at + from.size())
        out.append(text, start, at - start).append(to);
    out.append(text, start);
    text = std::move(out);
}

// Pairs of straight double quotes become the given opening and closing signs.
void PairQuotes(std::string& text, char open, char close)
{
    // The state starts afresh with each call, so an unpaired quote in one paragraph does not turn
    // round the quotes of the next.
    bool opening = true;
    for (char& c : text) {
        if (c == '"') {
            c = opening ? open : close;
            opening = !opening;
        }
    }
}

// Sentences of a paragraph, split after ". ", "! " and "? ".
std::vector<std::string> Sentences(const std::string& paragraph)
{
    std::vector<std::string> sentences;
    std::string current;
    for (std::size_t i = 0; i < paragraph.size(); ++i) {
        // Line breaks count as spaces, so a sentence running over two lines comes out as one line.
        const char c = paragraph[i] == '\n' ? ' ' : paragraph[i];
        current += c;
        // The sign must be followed by a space, a line break or the end: "3.14" stays whole, and
        // in "..." just the last dot can end the sentence.
        const bool end =
            (c == '.' || c == '!' || c == '?') &&
            (i + 1 == paragraph.size() || paragraph[i + 1] == ' ' || paragraph[i + 1] == '\n');
        if (end) {
            sentences.push_back(std::string(Trimmed(current)));
            current.clear();
        }
    }
    // Text left after the last end sign is kept as a sentence of its own, so no words are lost.
    if (!Trimmed(current).empty())
        sentences.push_back(std::string(Trimmed(current)));
    return sentences;
}

// Lines of about `width` characters, broken at the first space past it.
std::string Wrapped(const std::string& paragraph, std::size_t width)
{
    std::string out;
    std::size_t lineStart = 0;
    for (std::size_t i = 0; i < paragraph.size(); ++i) {
        if (paragraph[i] == ' ' && i - lineStart >= width) {
            out += '\n';
            lineStart = i + 1;
            continue;
        }
        out += paragraph[i];
    }
    return out;
}

std::string Uppercased(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(ToUpper1251(static_cast<unsigned char>(c)));
    return text;
}

// Code points from 0x10000 up append nothing; Windows-1251 has no characters there.
void AppendUtf8(std::string& out, char32_t code)
{
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// The character of an HTML character reference's name ("amp", "#171", "#xAB"), or 0.
char32_t ReferencedCharacter(std::string_view name)
{
    struct Named
    {
        std::string_view name;
        char32_t code;
    };
    static constexpr Named Names[] = {
        {"amp", '&'},      {"lt", '<'},       {"gt", '>'},        {"quot", '"'},
        {"apos", '\''},    {"nbsp", 0xA0},    {"laquo", 0xAB},    {"raquo", 0xBB},
        {"mdash", 0x2014}, {"ndash", 0x2013}, {"hellip", 0x2026}, {"copy", 0xA9},
        {"lsquo", 0x2018}, {"rsquo", 0x2019}, {"ldquo", 0x201C},  {"rdquo", 0x201D},
        {"bdquo", 0x201E}, {"reg", 0xAE},     {"deg", 0xB0},      {"shy", 0xAD},
    };
    // The digits are copied into a string because strtoul needs a terminating null. It yields 0
    // when there are no digits, so "#x" alone counts as unknown.
    if (name.starts_with("#x") || name.starts_with("#X"))
        return static_cast<char32_t>(
            std::strtoul(std::string(name.substr(2)).c_str(), nullptr, 16));
    if (name.starts_with("#"))
        return static_cast<char32_t>(
            std::strtoul(std::string(name.substr(1)).c_str(), nullptr, 10));
    for (const Named& named : Names) {
        if (named.name == name)
            return named.code;
    }
    return 0;
}

// Compares whole names in lower case, so the caller lowers the tag first.
bool IsBlockTag(std::string_view tag)
{
    static constexpr std::string_view Blocks[] = {
        "p",       "div",   "br",   "li",     "ul",         "ol",      "h1",      "h2",
        "h3",      "h4",    "h5",   "h6",     "tr",         "td",      "th",      "table",
        "dt",      "dd",    "dl",   "pre",    "blockquote", "section", "article", "hr",
        "caption", "title", "body", "figure", "figcaption"};
    for (const std::string_view block : Blocks) {
        if (tag == block)
            return true;
    }
    return false;
}

// The label of a numbered paragraph in one of four styles: "3:14 " as verses have it, "14. ",
// "14) " and "14 ".
std::string NumberLabel(int style, int chapter, int number)
{
    switch (style) {
    case 1:
        return std::to_string(chapter) + ":" + std::to_string(number) + " ";
    case 2:
        return std::to_string(number) + ". ";
    case 3:
        return std::to_string(number) + ") ";
    default:
        return std::to_string(number) + " ";
    }
}

// Some of the spaces between words doubled or tripled, as a text justified by spaces has them.
std::string Justified(const std::string& paragraph, TextRandom& random)
{
    // A number is drawn for spaces only, and a second one for those that are widened, so the text
    // itself decides how far the generator advances. About 15 in 100 spaces grow, 70% of them by
    // one space and the rest by two.
    std::string out;
    for (const char c : paragraph) {
        out += c;
        if (c == ' ' && random.chance(0.15))
            out += random.chance(0.7) ? " " : "  ";
    }
    return out;
}

// Each line after the first indented too.
std::string Indented(const std::string& paragraph, const std::string& indent)
{
    std::string out;
    for (const char c : paragraph) {
        out += c;
        if (c == '\n')
            out += indent;
    }
    return out;
}

// A name as an attribution gives it: one or two capitalised words of the document.
std::string NameFrom(const std::vector<std::string>& paragraphs, TextRandom& random)
{
    std::vector<std::string> words;
    for (const std::string& paragraph : paragraphs) {
        std::size_t start = 0;
        // Runs one step past the last character so that a word ending the paragraph is closed as
        // well.
        for (std::size_t i = 0; i <= paragraph.size(); ++i) {
            if (i < paragraph.size() && IsLetter(static_cast<unsigned char>(paragraph[i])))
                continue;
            // The length test guards the reads of the first two letters. A capital followed by a
            // letter that is not one admits "London" and refuses "NATO"; words that merely open a
            // sentence pass too.
            if (i - start >= 3 && IsCapital1251(static_cast<unsigned char>(paragraph[start])) &&
                !IsCapital1251(static_cast<unsigned char>(paragraph[start + 1])))
                words.push_back(paragraph.substr(start, i - start));
            start = i + 1;
        }
        // Checked after each whole paragraph, so the list may exceed 64; it bounds the work, as
        // names come from the front of the document.
        if (words.size() >= 64)
            break;
    }
    // Also keeps the modulo below from dividing by zero.
    if (words.empty())
        return "Anonymous";
    std::string name = words[random.next() % words.size()];
    if (random.chance(0.6))
        name = words[random.next() % words.size()] + " " + name;
    return name;
}

} // namespace

std::string ConvertHtmlToText(std::string_view html)
{
    std::string out;
    // Remembers white space not yet written. It becomes one space before the next character, and
    // none at the start of the text or after a line break, so runs collapse and blocks have no
    // leading spaces.
    bool space = false;
    const auto lower = [](std::string_view text) {
        std::string l(text);
        for (char& c : l)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return l;
    };
    for (std::size_t i = 0; i < html.size();) {
        const char c = html[i];
        if (c == '<') {
            // A tag that is never closed ends the conversion, and the rest of the page is dropped.
            const std::size_t end = html.find('>', i);
            if (end == std::string_view::npos)
                break;
            const std::string_view inside = html.substr(i + 1, end - i - 1);
            std::size_t nameEnd = 0;
            const std::size_t nameStart = !inside.empty() && inside[0] == '/' ? 1 : 0;
            // The name ends at the first character that is not a letter or digit, so attributes
            // and the slash of "br/" stay out of it, and "header" is not taken for "head".
            for (nameEnd = nameStart; nameEnd < inside.size() &&
                                      std::isalnum(static_cast<unsigned char>(inside[nameEnd]));
                 ++nameEnd) {
            }
            const std::string tag = lower(inside.substr(nameStart, nameEnd - nameStart));
            i = end + 1;
            // Mallard help pages keep their credits and licence in "info", as HTML does in
            // "head".
            if (nameStart == 0 &&
                (tag == "script" || tag == "style" || tag == "head" || tag == "info")) {
                // Lowercasing keeps the length, so the offset found in the copy holds in html. i
                // stops at the closing tag itself, which the next round handles as an ordinary
                // tag; without a closing tag the rest is skipped.
                const std::size_t close = lower(html.substr(i)).find("</" + tag);
                i = close == std::string::npos ? html.size() : i + close;
                continue;
            }
            // Opening and closing tags both add the blank line, and the extra ones do no harm
            // because the splitters ignore empty paragraphs. Inline tags leave a pending space
            // alone, so "a <b>b</b>" gives "a b".
            if (IsBlockTag(tag)) {
                out += "\n\n";
                space = false;
            }
            continue;
        }
        if (c == '&') {
            const std::size_t end = html.find(';', i);
            // A name has at most 9 characters, so a bare ampersand with a semicolon far behind it
            // is not mistaken for a reference. Whatever is not recognised falls through and the
            // "&" is copied as it is.
            if (end != std::string_view::npos && end - i <= 10) {
                if (const char32_t code = ReferencedCharacter(html.substr(i + 1, end - i - 1))) {
                    if (space && !out.empty() && out.back() != '\n')
                        out += ' ';
                    space = false;
                    AppendUtf8(out, code);
                    i = end + 1;
                    continue;
                }
            }
        }
        if (c == ' ' || c == '\n' || c == '\r' || c == '\t') {
            space = true;
        } else {
            if (space && !out.empty() && out.back() != '\n')
                out += ' ';
            space = false;
            out += c;
        }
        ++i;
    }
    return out;
}

std::string ConvertUtf8ToWindows1251(std::string_view utf8)
{
    std::string out;
    // Each code point takes at least one byte and gives at most one, so this room suffices.
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        const char32_t code = NextCodePoint(utf8, i);
        if (code == '\n' || code == '\t') {
            out += static_cast<char>(code);
            continue;
        }
        // Must follow the LF and TAB case, since those lie below 0x20 as well. Dropping the soft
        // hyphen, 0xAD, joins the two halves of a word.
        if (code < 0x20 || code == 0x7F || (code >= 0x80 && code < 0xA0) || code == 0xAD)
            continue;
        // These cases come before the table because the code page has a no-break space of its own,
        // which would otherwise be kept and not be counted as a space later.
        if (code == 0x2212 || code == 0x2010 || code == 0x2011)
            out += '-';
        else if (code == 0xA0 || (code >= 0x2000 && code <= 0x200A) || code == 0x202F)
            out += ' ';
        else if (const int byte = UnicodeToWindows1251(code); byte > 0)
            out += static_cast<char>(byte);
    }
    return out;
}

std::vector<std::string> SplitParagraphs(std::string_view text)
{
    std::vector<std::string> paragraphs;
    std::string current;
    // Clearing after the move puts the string back into a known empty state. An empty paragraph is
    // not stored, so several blank lines act as one.
    const auto finish = [&] {
        if (!current.empty())
            paragraphs.push_back(std::move(current));
        current.clear();
    };
    std::size_t start = 0;
    // The equality lets the last line through when the text ends in LF; an empty text gives one
    // empty line and thus no paragraphs.
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string line;
        for (const char c : Trimmed(text.substr(start, end - start))) {
            // Tabs become spaces before the comparison, so a mixed run of tabs and spaces also
            // shrinks to one space.
            const char d = c == '\t' ? ' ' : c;
            if (!(d == ' ' && !line.empty() && line.back() == ' '))
                line += d;
        }
        // An underline is skipped without ending the paragraph: "Title", "=====", "Text" gives
        // "Title\nText".
        if (line.empty())
            finish();
        else if (!IsUnderline(line))
            current += (current.empty() ? "" : "\n") + line;
        start = end + 1;
    }
    finish();
    return paragraphs;
}

std::vector<std::string> SplitLaidOut(std::string_view text)
{
    std::vector<std::string> blocks;
    std::string current;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(start, end - start);
        // Trims the right side only, because the indentation is what the caller wants kept; a line
        // of blanks still becomes empty and ends the block.
        while (!line.empty() && (line.back() == ' ' || line.back() == '\t'))
            line.remove_suffix(1);
        if (line.empty()) {
            if (!current.empty())
                blocks.push_back(std::move(current));
            current.clear();
        } else {
            current += (current.empty() ? "" : "\n") + std::string(line);
        }
        start = end + 1;
    }
    if (!current.empty())
        blocks.push_back(std::move(current));
    return blocks;
}

bool IsProseLike(std::string_view paragraph, std::string_view language)
{
    std::size_t letters = 0, native = 0, spaces = 0, sentenceEnds = 0, others = 0;
    for (std::size_t i = 0; i < paragraph.size(); ++i) {
        const auto c = static_cast<unsigned char>(paragraph[i]);
        if (IsLetter(c)) {
            ++letters;
            // For "en" a letter is native when it is not Cyrillic; any other language value means
            // Cyrillic letters are native.
            native += language == "en" ? !IsCyrillic(c) : IsCyrillic(c);
        } else if (c == ' ' || c == '\n') {
            ++spaces;
        } else if (c == '.' || c == '!' || c == '?') {
            // Signs inside numbers or names, as in "3.14", count neither as sentence ends nor as
            // other signs.
            sentenceEnds +=
                i + 1 == paragraph.size() || paragraph[i + 1] == ' ' || paragraph[i + 1] == '\n';
        } else if (c != ',' && c != '-' && c != '(' && c != ')' && c != '"' && c != ':') {
            // Digits land here too, as do apostrophes and semicolons, so tables and lists of
            // figures fail the final test.
            ++others;
        }
    }
    // Estimated from the separators, which holds as long as runs of spaces have been made one, as
    // SplitParagraphs does.
    const std::size_t words = spaces + 1;
    // Short paragraphs are refused before the ratios are taken. It also turns away empty input, so
    // the first character can be read below.
    if (letters < 120 || sentenceEnds < 2 || words < 20)
        return false;
    const double wordLength = static_cast<double>(letters) / static_cast<double>(words);
    // No command lines, options or paths: those start lines with signs.
    for (std::size_t at = 0; at != std::string_view::npos;) {
        // Looks at the first character of each line. The paragraph must not end in LF, which holds
        // for what the splitters return.
        const auto c = static_cast<unsigned char>(paragraph[at]);
        if (c == '-' || c == '$' || c == '#' || c == '/' || c == '*' || c == '.' || c == '[')
            return false;
        at = paragraph.find('\n', at);
        at = at == std::string_view::npos ? at : at + 1;
    }
    // Names of commands, files and functions are what keeps documentation from reading as
    // prose: few Latin words in Russian, no underscores, slashes or equals signs.
    if (paragraph.find_first_of("_/=<>{}[]|\\@$#") != std::string_view::npos ||
        paragraph.find("()") != std::string_view::npos)
        return false;
    // Nor headings: a line all in capitals, as manual pages start their sections.
    for (std::size_t at = 0; at < paragraph.size();) {
        std::size_t end = paragraph.find('\n', at);
        end = end == std::string_view::npos ? paragraph.size() : end;
        const std::string_view line = paragraph.substr(at, end - at);
        std::size_t capitals = 0, small = 0;
        for (const char c : line) {
            const auto u = static_cast<unsigned char>(c);
            if (IsLetter(u))
                (ToLower1251(u) == u ? small : capitals) += 1;
        }
        // Four capitals without a small letter make a heading, so "NAME" is refused, while a line
        // holding just "I." passes.
        if (capitals >= 4 && small == 0)
            return false;
        at = end + 1;
    }
    // With 200 letters, at least 194 must be native and at most 4 other signs are allowed, since 5
    // * 40 is no longer below 200. The mean word length turns away both strings of abbreviations
    // and lines of long identifiers.
    return native * 100 >= letters * 97 && others * 40 < letters && wordLength > 3.5 &&
           wordLength < 9.0;
}

// Depends on the block number alone, so two blocks in twenty are held out and one is for tuning:
// block 30 gives 10 and is held out, block 45 gives 5 and goes to tuning.
TextRole RoleOfBlock(std::uint64_t block)
{
    switch (block % 20) {
    case 0:
    case 10:
        return TextRole::HeldOut;
    case 5:
        return TextRole::Tuning;
    default:
        return TextRole::Training;
    }
}

std::uint64_t TextRandom::next()
{
    // The state just moves on by a fixed odd step, wrapping at 64 bits; the mixing works on the
    // copy z and never feeds back into it.
    std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

bool TextRandom::chance(double probability)
{
    // The upper 53 bits fit a double exactly and are scaled to 0 up to but not including 1, so
    // probability 0 never succeeds and 1 always does. Each call uses up one number.
    return static_cast<double>(next() >> 11) * 0x1.0p-53 < probability;
}

std::string VaryDocument(const std::vector<std::string>& paragraphs, std::string_view language,
                         TextRandom& random)
{
    const bool cyrillic = language != "en";
    // The choices made up to the loop hold for the whole document. Adding, removing or reordering
    // a draw shifts all later ones and so changes the output for a given seed.
    const bool crlf = random.chance(0.5);
    const bool typographic = random.chance(0.6);
    const bool ellipsis = random.chance(0.3);
    const bool dashDialogue = cyrillic ? random.chance(0.8) : random.chance(0.2);
    // Quote signs of the document: Cyrillic prose uses guillemets or low-high quotes, English
    // curly ones.
    const char open = cyrillic ? (random.chance(0.8) ? '\xAB' : '\x84') : '\x93';
    // Follows from the opening sign so the pair always matches. The byte 0x93 closes low-high
    // quotes but opens English ones.
    const char close = cyrillic ? (open == '\xAB' ? '\xBB' : '\x93') : '\x94';
    // Layouts of a whole document, which texts of other kinds than documentation have: lines
    // indented by a tab or by spaces, two spaces after a sentence, lines justified by spaces,
    // numbered paragraphs (verses, lists) and an attribution after each paragraph, as
    // collections of quotations have them.
    const bool indented = random.chance(0.2);
    // Drawn even when the document is not indented. The spaces number 2 to 7.
    const std::string indent = random.chance(0.5) ? "\t" : std::string(2 + random.next() % 6, ' ');
    const bool doubleSpaced = random.chance(0.1);
    const bool justified = random.chance(0.05);
    // Zero means no numbers; otherwise 1 to 4 selects the style in NumberLabel.
    const int numbering = random.chance(0.15) ? 1 + static_cast<int>(random.next() % 4) : 0;
    const bool attributed = random.chance(0.1);
    const std::string attributionIndent =
        random.chance(0.6) ? "\t\t" : std::string(random.next() % 20, ' ');

    std::string document;
    // The chapter, 1 to 20, stays the same throughout the document while the number rises with
    // each paragraph.
    int number = 1, chapter = 1 + static_cast<int>(random.next() % 20);
    for (const std::string& original : paragraphs) {
        std::string paragraph = original;
        if (typographic) {
            PairQuotes(paragraph, open, close);
            ReplaceAll(paragraph, " - ", cyrillic ? " \x97 " : " \x96 ");
            ReplaceAll(paragraph, " -- ", " \x97 ");
            if (!cyrillic)
                ReplaceAll(paragraph, "'", "\x92");
        }
        if (ellipsis)
            ReplaceAll(paragraph, "...", "\x85");
        // Comes after the quote signs are paired, so the straight quotes put round English
        // sentences here stay straight.
        if (random.chance(0.08)) {
            // A paragraph told as dialogue: each sentence a line of its own after a dash.
            std::string dialogue;
            for (const std::string& sentence : Sentences(paragraph)) {
                if (!dialogue.empty())
                    dialogue += '\n';
                dialogue += dashDialogue ? "\x97 " : (cyrillic ? "- " : "\"");
                dialogue += sentence;
                if (!dashDialogue && !cyrillic)
                    dialogue += '"';
            }
            paragraph = dialogue;
        } else if (random.chance(0.35)) {
            std::replace(paragraph.begin(), paragraph.end(), '\n', ' ');
        }
        // Paragraphs that still have line breaks keep them, which also meets the condition of
        // Wrapped. The width is 60 to 78.
        if (paragraph.find('\n') == std::string::npos && paragraph.size() > 100 &&
            random.chance(0.6))
            paragraph = Wrapped(paragraph, 60 + random.next() % 19);
        if (random.chance(0.03))
            paragraph = Uppercased(paragraph);
        // Done after wrapping, so a sentence that ends at a line break gets no extra space, and
        // widening does not move the breaks.
        if (doubleSpaced)
            ReplaceAll(paragraph, ". ", ".  ");
        if (justified)
            paragraph = Justified(paragraph, random);
        // The label goes on after the changes to the text, so it is not widened itself, and before
        // the indent, so it stands behind it.
        if (numbering > 0)
            paragraph = NumberLabel(numbering, chapter, number++) + paragraph;
        if (indented)
            paragraph = indent + Indented(paragraph, indent);
        // Added last, so the attribution has its own indent and no number. The name is taken from
        // the unchanged paragraphs, not from the varied text.
        if (attributed && random.chance(0.7))
            paragraph += "\n" + attributionIndent + "-- " + NameFrom(paragraphs, random);
        if (!document.empty())
            document += random.chance(0.5) ? "\n\n" : "\n";
        document += paragraph;
    }
    document += '\n';
    // Has to be the final step, because everything above looks for a bare LF.
    if (crlf)
        ReplaceAll(document, "\n", "\r\n");
    return document;
}
