#pragma once

#include "analysis/LanguageModel.h"

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

enum class Language
{
    Russian,
    English,
};

inline constexpr std::array<Language, 2> Languages = {Language::Russian, Language::English};

// "ru", "en".
std::string_view LanguageCode(Language language);
std::optional<Language> FindLanguage(std::string_view code);

// The model file of a language as compiled into the program (models/*.qvm).
std::string_view BuiltInModelFile(Language language);

// The model of a language, built from its file on first use and kept for the rest of the run;
// safe to call from several threads.
const LanguageModelResult& BuiltInModel(Language language);

struct BuiltInModels
{
    std::vector<const LanguageModel*> models; // in the order of the languages asked for
    std::string error;                        // a model that could not be loaded; empty otherwise
};

// The models of the languages, all or none.
BuiltInModels LoadBuiltInModels(std::span<const Language> languages);
