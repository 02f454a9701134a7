/*
 * Sorts the 256 Windows-1251 characters into the classes that the inline tests of the header look
 * up, filling one table at program start.
 */
#include "analysis/CharacterClasses.h"

#include "table/CaseConversion.h"

#include <initializer_list>

namespace {

std::array<CaseClass, 256> BuildClasses()
{
    std::array<CaseClass, 256> classes{};
    for (int c = 0; c < 256; ++c) {
        const auto code = static_cast<std::uint8_t>(c);
        CaseClass& of = classes[c];
        // Two differing cases make a letter; a character that is its own upper case is then the
        // capital.
        if (ToLower1251(code) != ToUpper1251(code))
            of = ToUpper1251(code) == code ? CaseClass::Capital : CaseClass::Small;
        else if (c >= '0' && c <= '9')
            of = CaseClass::Digit;
        else
            of = CaseClass::Other;
    }
    // These lists overwrite the Other given by the loop, so they have to come after it.
    const auto set = [&](std::initializer_list<int> codes, CaseClass to) {
        for (const int c : codes)
            classes[c] = to;
    };
    set({' ', 0xA0}, CaseClass::Space);
    set({'\t'}, CaseClass::Tab);
    set({'\n', '\r'}, CaseClass::LineBreak);
    set({'.', 0x85}, CaseClass::FullStop);
    set({'!', '?'}, CaseClass::Exclamation);
    set({',', ';', ':'}, CaseClass::Comma);
    set({'-', 0x96, 0x97}, CaseClass::Dash);
    set({'"', '\'', 0xAB, 0xBB, 0x84, 0x93, 0x94, 0x91, 0x92}, CaseClass::Quote);
    set({'(', '[', '{'}, CaseClass::Opening);
    set({')', ']', '}'}, CaseClass::Closing);
    return classes;
}

} // namespace

// Filled during static initialisation, so static initialisers in other files must not count on it.
const std::array<CaseClass, 256> CaseClasses = BuildClasses();
