#include "analysis/BuiltInModels.h"

#include <mutex>

// The model files go into the read-only data of the program as they are.
#define QUILLVANE_EMBED(name, file)                                                                \
    asm(".section .rodata\n.balign 16\n.global " #name "_start\n" #name "_start:\n"                \
        ".incbin \"" QUILLVANE_MODEL_DIR "/" file "\"\n.global " #name "_end\n" #name "_end:\n"    \
        ".previous\n")

QUILLVANE_EMBED(quillvane_model_ru, "ru.qvm");
QUILLVANE_EMBED(quillvane_model_en, "en.qvm");

extern "C" const char quillvane_model_ru_start[], quillvane_model_ru_end[];
extern "C" const char quillvane_model_en_start[], quillvane_model_en_end[];

std::string_view LanguageCode(Language language)
{
    return language == Language::Russian ? "ru" : "en";
}

std::optional<Language> FindLanguage(std::string_view code)
{
    for (const Language language : Languages) {
        if (LanguageCode(language) == code)
            return language;
    }
    return std::nullopt;
}

std::string_view BuiltInModelFile(Language language)
{
    if (language == Language::Russian)
        return {quillvane_model_ru_start,
                static_cast<std::size_t>(quillvane_model_ru_end - quillvane_model_ru_start)};
    return {quillvane_model_en_start,
            static_cast<std::size_t>(quillvane_model_en_end - quillvane_model_en_start)};
}

const LanguageModelResult& BuiltInModel(Language language)
{
    static std::once_flag once[Languages.size()];
    static LanguageModelResult models[Languages.size()];
    const auto i = static_cast<std::size_t>(language);
    std::call_once(once[i], [&] { models[i] = LoadLanguageModel(BuiltInModelFile(language)); });
    return models[i];
}

BuiltInModels LoadBuiltInModels(std::span<const Language> languages)
{
    BuiltInModels loaded;
    for (const Language language : languages) {
        const LanguageModelResult& model = BuiltInModel(language);
        if (!model.model)
            return {{}, model.error};
        loaded.models.push_back(model.model.get());
    }
    return loaded;
}
