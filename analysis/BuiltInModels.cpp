/*
 * Compiles the language model files into the program and builds each into a usable model when it
 * is first asked for. A language's enum value picks its row of embedded files and its slot among
 * the built models, with the unspaced models in a second run of slots after the spaced ones.
 * Looking up a single model and loading several both go through that one store, so a model is
 * shared by its users. Loading several first fills the store in parallel, then reads it in order.
 */
#include "analysis/BuiltInModels.h"

#include "analysis/ParallelFor.h"

#include <algorithm>
#include <mutex>

// The model files go into the read-only data of the program as they are.
#define QUILLVANE_EMBED(name, file)                                                                \
    asm(".section .rodata\n.balign 16\n.global " #name "_start\n" #name "_start:\n"                \
        ".incbin \"" QUILLVANE_MODEL_DIR "/" file "\"\n.global " #name "_end\n" #name "_end:\n"    \
        ".previous\n");                                                                            \
    extern "C" const char name##_start[], name##_end[]

// The first argument becomes the prefix of the _start and _end symbols that the table below refers
// to. The assembler reads the file during the build, so a missing one stops the build, not the
// running program.
QUILLVANE_EMBED(quillvane_model_ru, "ru.qvm");
QUILLVANE_EMBED(quillvane_model_en, "en.qvm");
QUILLVANE_EMBED(quillvane_model_uk, "uk.qvm");
QUILLVANE_EMBED(quillvane_model_be, "be.qvm");
QUILLVANE_EMBED(quillvane_model_bg, "bg.qvm");
QUILLVANE_EMBED(quillvane_model_sr, "sr.qvm");
QUILLVANE_EMBED(quillvane_model_mk, "mk.qvm");
QUILLVANE_EMBED(quillvane_unspaced_ru, "ru-unspaced.qvm");
QUILLVANE_EMBED(quillvane_unspaced_en, "en-unspaced.qvm");
QUILLVANE_EMBED(quillvane_unspaced_uk, "uk-unspaced.qvm");
QUILLVANE_EMBED(quillvane_unspaced_be, "be-unspaced.qvm");
QUILLVANE_EMBED(quillvane_unspaced_bg, "bg-unspaced.qvm");
QUILLVANE_EMBED(quillvane_unspaced_sr, "sr-unspaced.qvm");
QUILLVANE_EMBED(quillvane_unspaced_mk, "mk-unspaced.qvm");

namespace {

constexpr int ConcurrentBuilds = 3;

// The pointers mark the bounds of the raw bytes. Nothing terminates a file, so its length comes
// only from end minus start.
struct Embedded
{
    std::string_view code;
    const char* modelStart;
    const char* modelEnd;
    const char* unspacedStart;
    const char* unspacedEnd;
};

// In the order of Language.
const Embedded Files[] = {
    {"ru", quillvane_model_ru_start, quillvane_model_ru_end, quillvane_unspaced_ru_start,
     quillvane_unspaced_ru_end},
    {"en", quillvane_model_en_start, quillvane_model_en_end, quillvane_unspaced_en_start,
     quillvane_unspaced_en_end},
    {"uk", quillvane_model_uk_start, quillvane_model_uk_end, quillvane_unspaced_uk_start,
     quillvane_unspaced_uk_end},
    {"be", quillvane_model_be_start, quillvane_model_be_end, quillvane_unspaced_be_start,
     quillvane_unspaced_be_end},
    {"bg", quillvane_model_bg_start, quillvane_model_bg_end, quillvane_unspaced_bg_start,
     quillvane_unspaced_bg_end},
    {"sr", quillvane_model_sr_start, quillvane_model_sr_end, quillvane_unspaced_sr_start,
     quillvane_unspaced_sr_end},
    {"mk", quillvane_model_mk_start, quillvane_model_mk_end, quillvane_unspaced_mk_start,
     quillvane_unspaced_mk_end},
};
// This checks the number of rows, not their order: a new language needs its row at the position of
// its enumerator.
static_assert(std::size(Files) == Languages.size());

const Embedded& FilesOf(Language language)
{
    return Files[static_cast<std::size_t>(language)];
}

// Each model is built once, on first use, whichever thread asks first.
const LanguageModelResult& Cached(std::size_t index, std::string_view file)
{
    // Spaced models take slots 0 to 6 and unspaced ones 7 to 13: Ukrainian, value 2, has slots 2
    // and 9.
    static std::once_flag once[2 * Languages.size()];
    static LanguageModelResult models[2 * Languages.size()];
    // A second thread asking for the same slot waits here until the first has built it, while
    // other slots have their own flags and can be built meanwhile. A result that carries an error
    // is kept too, so a failed load is not tried again.
    std::call_once(once[index], [&] { models[index] = LoadLanguageModel(file); });
    return models[index];
}

} // namespace

std::string_view LanguageCode(Language language)
{
    return FilesOf(language).code;
}

std::optional<Language> FindLanguage(std::string_view code)
{
    // The match is exact, so "RU" finds nothing.
    for (const Language language : Languages) {
        if (LanguageCode(language) == code)
            return language;
    }
    return std::nullopt;
}

std::string_view BuiltInModelFile(Language language)
{
    const Embedded& files = FilesOf(language);
    return {files.modelStart, static_cast<std::size_t>(files.modelEnd - files.modelStart)};
}

std::string_view BuiltInUnspacedModelFile(Language language)
{
    const Embedded& files = FilesOf(language);
    return {files.unspacedStart, static_cast<std::size_t>(files.unspacedEnd - files.unspacedStart)};
}

const LanguageModelResult& BuiltInModel(Language language)
{
    return Cached(static_cast<std::size_t>(language), BuiltInModelFile(language));
}

const LanguageModelResult& BuiltInUnspacedModel(Language language)
{
    return Cached(Languages.size() + static_cast<std::size_t>(language),
                  BuiltInUnspacedModelFile(language));
}

BuiltInModels LoadBuiltInModels(std::span<const Language> languages, bool unspaced)
{
    // The written return type matters: without it the lambda would return the result by value
    // instead of a reference into the store.
    const auto modelOf = [&](Language language) -> const LanguageModelResult& {
        return unspaced ? BuiltInUnspacedModel(language) : BuiltInModel(language);
    };
    // Several models are built at once: building is most of the time a guess in a language
    // not used before takes. Three at a time: each needs several times its size while it is
    // built.
    const int count = static_cast<int>(languages.size());
    // The results are dropped here, as this pass only fills the store. A language listed twice is
    // still built once.
    ParallelFor(count, std::min(count, ConcurrentBuilds), [&](int i) { modelOf(languages[i]); });
    BuiltInModels loaded;
    for (const Language language : languages) {
        const LanguageModelResult& model = modelOf(language);
        // The first failure in the order asked for decides the error, and the models gathered
        // before it are left out of the answer.
        if (!model.model)
            return {{}, model.error};
        // The static store keeps ownership, so callers must not delete these pointers.
        loaded.models.push_back(model.model.get());
    }
    return loaded;
}
