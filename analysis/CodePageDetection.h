#pragma once

#include "analysis/BuiltInModels.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

struct CodePageScore
{
    std::string name; // as StandardTables() names it
    Language language;
    double bitsPerCharacter; // the decoded text under the language's model; lower is better
};

struct CodePageDetection
{
    // Every standard table that may explain the text (StandardTablesFor), best first; tables
    // that decode the text alike keep their order.
    std::vector<CodePageScore> scores;
    // The best table's name, or "none" when no table makes the text read as a language.
    std::string name;
    double bitsPerCharacter = 0;
    // The other tables that decode the text exactly as the best one does (KOI8-R and KOI8-U
    // for Russian text without the letters they differ in; every code page for plain ASCII).
    std::vector<std::string> alike;
    // How much worse (bits per character) the best table that decodes differently is.
    double margin = 0;
    std::string error; // a model that could not be loaded; empty otherwise
};

// Which standard code page (or layout preset) the texts are in: each table's decoding scored by
// the Russian and the English model, up to the first 64 KiB of text.
CodePageDetection DetectCodePage(std::span<const std::string_view> texts);
