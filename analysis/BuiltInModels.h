#pragma once

#include "analysis/LanguageModel.h"

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The languages of Windows-1251 the guesser reads.
enum class Language
{
    Russian,
    English,
    Ukrainian,
    Belarusian,
    Bulgarian,
    Serbian,
    Macedonian,
};

inline constexpr std::array<Language, 7> Languages = {
    Language::Russian,   Language::English, Language::Ukrainian,  Language::Belarusian,
    Language::Bulgarian, Language::Serbian, Language::Macedonian,
};

// "ru", "en", "uk", "be", "bg", "sr", "mk".
std::string_view LanguageCode(Language language);
std::optional<Language> FindLanguage(std::string_view code);

// The model files of a language as compiled into the program (models/LANG.qvm and
// models/LANG-unspaced.qvm).
std::string_view BuiltInModelFile(Language language);
std::string_view BuiltInUnspacedModelFile(Language language);

// The model of a language (or of its letters alone), built from its file on first use and
// kept for the rest of the run; safe to call from several threads.
const LanguageModelResult& BuiltInModel(Language language);
const LanguageModelResult& BuiltInUnspacedModel(Language language);

struct BuiltInModels
{
    std::vector<const LanguageModel*> models; // in the order of the languages asked for
    std::string error;                        // a model that could not be loaded; empty otherwise
};

// The models of the languages (or of their texts without spaces), all or none.
BuiltInModels LoadBuiltInModels(std::span<const Language> languages, bool unspaced = false);
