#pragma once

#include <array>
#include <cstdint>

// What the language models tell about a Windows-1251 character besides its identity: whether it
// is a letter (the letters of the code page are exactly the characters with two cases), and the
// class it gives the case of the letter after it.

// The classes that predict a letter's case: the two characters before a letter say whether it
// starts a sentence, a line, a word, or goes on in capitals or in small letters.
enum class CaseClass : std::uint8_t
{
    Start, // nothing before: the start of a text
    Small,
    Capital,
    Digit,
    Space, // space, no-break space
    Tab,
    LineBreak,   // LF, CR
    FullStop,    // . and the ellipsis
    Exclamation, // ! ?
    Comma,       // , ; :
    Dash,        // - – —
    Quote,       // " ' « » „ “ ” ‘ ’
    Opening,     // ( [ {
    Closing,     // ) ] }
    Other,
};
inline constexpr int CaseClassCount = 15;

// The class of each character, looked up in the searches' innermost loops.
extern const std::array<CaseClass, 256> CaseClasses;

inline CaseClass CaseClassOf(std::uint8_t c)
{
    return CaseClasses[c];
}

inline bool IsLetter1251(std::uint8_t c)
{
    const CaseClass of = CaseClasses[c];
    return of == CaseClass::Small || of == CaseClass::Capital;
}

inline bool IsCapital1251(std::uint8_t c)
{
    return CaseClasses[c] == CaseClass::Capital;
}

// Space, tab and line breaks: what a text without spaces leaves out.
inline bool IsWhitespace1251(std::uint8_t c)
{
    const CaseClass of = CaseClasses[c];
    return of == CaseClass::Space || of == CaseClass::Tab || of == CaseClass::LineBreak;
}
