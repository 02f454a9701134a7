#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// UTF-8 text as Windows-1251: characters the code page lacks are dropped, no-break and
// typographic spaces become spaces, minus and hyphen signs become "-", CR and other control
// characters except LF and TAB vanish.
std::string ConvertUtf8ToWindows1251(std::string_view utf8);

// The text of an HTML page (UTF-8), or of a Mallard help page: scripts, styles, the head (the
// help page's info) dropped, block elements made
// paragraphs of one line each, the other tags removed, character references decoded.
std::string ConvertHtmlToText(std::string_view html);

// The paragraphs of a document as running text: lines stripped of indentation and trailing
// spaces, runs of spaces made one, lines of a single repeated sign (underlines) dropped;
// paragraphs end at blank lines and keep their line breaks as LF.
std::vector<std::string> SplitParagraphs(std::string_view text);

// The blocks of a document as it is laid out: runs of lines between blank lines, each line
// keeping its indentation, tabs and runs of spaces, trailing spaces dropped.
std::vector<std::string> SplitLaidOut(std::string_view text);

// Whether a paragraph reads like prose of the language ("en", or a language of Cyrillic
// letters): mostly words of its letters, with
// sentences, and no lines of commands or options.
bool IsProseLike(std::string_view paragraph, std::string_view language);

// Where a stretch of the documents goes.
enum class TextRole
{
    Training,
    Tuning,  // kept out of the model, for tuning the guesser
    HeldOut, // kept out of the model and out of tuning, for the accuracy benchmark
};

// Consecutive paragraphs make blocks of about 4 KiB; block n of all documents in order has the
// role n mod 20 gives: 0 and 10 held out, 5 for tuning, the rest for training.
TextRole RoleOfBlock(std::uint64_t block);

// A small deterministic generator (SplitMix64), so that a rebuild makes the same model.
class TextRandom
{
public:
    explicit TextRandom(std::uint64_t seed) : m_state(seed) {}
    std::uint64_t next();
    bool chance(double probability);

private:
    std::uint64_t m_state;
};

// The variants of writing that prose uses and documentation seldom does, applied to a training
// document so the model knows them: CR LF line ends, paragraphs on one line, lines in capitals,
// typographic quotes and dashes, the ellipsis sign and lines of dialogue; paragraphs of one long
// line are wrapped as prose usually is.
std::string VaryDocument(const std::vector<std::string>& paragraphs, std::string_view language,
                         TextRandom& random);
