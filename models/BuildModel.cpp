// Builds a language model file from texts (see models/build-models), and writes the held-out
// and tuning parts of the same texts beside it.
//
//   quillvane-build-model --language LANG --model OUT [--order N] [--min-count K]
//       [--unspaced] [--held-out OUT] [--tuning OUT]
//       --text DIR[@BYTES]... [--other LANG:DIR... --other-share SHARE]
//
// Each --text folder holds documents of the language (UTF-8 text, or HTML and Mallard pages),
// read in name order up to BYTES of training text; --other mixes in texts of another language,
// so that the model knows its words inside the language's own text (Latin words and commands in
// Russian): SHARE of the language's own training text in all, taken evenly from the --other
// folders. The held-out and tuning texts are prose of the --text folders' own documents.
//
// Or writes a benchmark set: an even share of each package's text (one folder each in
// PACKAGES_DIR), as prose paragraphs (--prose) or laid out as the documents have it.
//
//   quillvane-build-model --language LANG --pieces OUT [--prose] PACKAGES_DIR
#include "analysis/ModelCounting.h"
#include "models/TrainingText.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>

namespace {

struct Source
{
    std::string language;
    std::string dir;
    std::size_t maxBytes = SIZE_MAX;
};

struct Options
{
    std::string language;
    std::string modelPath;
    int order = 5;
    std::uint32_t minCount = 2;
    bool unspaced = false;
    std::string heldOutPath;
    std::string tuningPath;
    std::vector<Source> texts;
    std::vector<Source> others;
    double otherShare = 0;
    std::string piecesPath;
    bool prose = false;
    std::string packagesDir;
};

// "DIR" or "DIR@BYTES".
Source ParseSource(std::string language, std::string value)
{
    Source source{std::move(language), value};
    if (const std::size_t at = value.rfind('@'); at != std::string::npos) {
        source.dir = value.substr(0, at);
        source.maxBytes = std::stoull(value.substr(at + 1));
    }
    return source;
}

std::optional<Options> ParseOptions(int argc, char** argv)
{
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        const auto value = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
        if (argument == "--language") {
            options.language = value();
        } else if (argument == "--model") {
            options.modelPath = value();
        } else if (argument == "--order") {
            options.order = std::stoi(value());
        } else if (argument == "--min-count") {
            options.minCount = static_cast<std::uint32_t>(std::stoul(value()));
        } else if (argument == "--unspaced") {
            options.unspaced = true;
        } else if (argument == "--held-out") {
            options.heldOutPath = value();
        } else if (argument == "--tuning") {
            options.tuningPath = value();
        } else if (argument == "--text") {
            options.texts.push_back(ParseSource(options.language, value()));
        } else if (argument == "--other") {
            const std::string other = value();
            const std::size_t colon = other.find(':');
            if (colon == std::string::npos)
                return std::nullopt;
            options.others.push_back(ParseSource(other.substr(0, colon), other.substr(colon + 1)));
        } else if (argument == "--other-share") {
            options.otherShare = std::stod(value());
        } else if (argument == "--pieces") {
            options.piecesPath = value();
        } else if (argument == "--prose") {
            options.prose = true;
        } else if (!argument.starts_with("--") && options.packagesDir.empty()) {
            options.packagesDir = argument;
        } else {
            return std::nullopt;
        }
    }
    for (Source& source : options.texts)
        source.language = options.language;
    const bool model = !options.modelPath.empty() && !options.texts.empty();
    const bool pieces = !options.piecesPath.empty() && !options.packagesDir.empty();
    if (options.language.empty() || model == pieces || options.order < MinModelOrder ||
        options.order > MaxModelOrder)
        return std::nullopt;
    return options;
}

std::string ReadFileBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

bool WriteFileBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out << bytes;
    return static_cast<bool>(out);
}

// A document's paragraphs, each with the role of its block.
struct Document
{
    std::vector<std::string> paragraphs;
    std::vector<TextRole> roles;
};

// Where the blocks of consecutive paragraphs stand, across the folders read.
struct BlockCount
{
    std::uint64_t block = 0;
    std::size_t bytes = 0;
};

std::vector<std::filesystem::path> FilesOf(const std::string& dir)
{
    std::vector<std::filesystem::path> paths;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
        if (entry.is_regular_file())
            paths.push_back(entry.path());
    }
    std::sort(paths.begin(), paths.end());
    return paths;
}

// A document's text in Windows-1251, markup removed.
std::string DocumentText(const std::filesystem::path& path)
{
    std::string text = ReadFileBytes(path);
    if (path.extension() == ".html" || path.extension() == ".page")
        text = ConvertHtmlToText(text);
    return ConvertUtf8ToWindows1251(text);
}

// The documents of a folder in name order, converted and split, every paragraph seen before
// (in any document) dropped so that boilerplate counts once and no held-out paragraph is also
// trained on, up to `maxBytes` of paragraphs.
std::vector<Document> ReadDocuments(const Source& source, std::set<std::string>& seen,
                                    BlockCount& blocks)
{
    std::vector<Document> documents;
    std::size_t bytes = 0;
    for (const auto& path : FilesOf(source.dir)) {
        Document document;
        for (std::string& paragraph : SplitParagraphs(DocumentText(path))) {
            if (paragraph.size() > source.maxBytes - bytes)
                break;
            if (!seen.insert(paragraph).second)
                continue;
            blocks.bytes += paragraph.size();
            bytes += paragraph.size();
            document.roles.push_back(RoleOfBlock(blocks.block));
            document.paragraphs.push_back(std::move(paragraph));
            if (blocks.bytes >= 4096) {
                ++blocks.block;
                blocks.bytes = 0;
            }
        }
        documents.push_back(std::move(document));
    }
    return documents;
}

std::vector<std::string> ParagraphsOfRole(const Document& document, TextRole role)
{
    std::vector<std::string> out;
    for (std::size_t i = 0; i < document.paragraphs.size(); ++i) {
        if (document.roles[i] == role)
            out.push_back(document.paragraphs[i]);
    }
    return out;
}

// The prose-like paragraphs of a role, separated by blank lines.
std::string ProseOfRole(const std::vector<Document>& documents, TextRole role,
                        const std::string& language)
{
    std::string out;
    for (const Document& document : documents) {
        for (const std::string& paragraph : ParagraphsOfRole(document, role)) {
            if (IsProseLike(paragraph, language))
                out += paragraph + "\n\n";
        }
    }
    return out;
}

// How much of each package a benchmark set takes, in stretches spread evenly over it, so that no
// package outweighs the others.
constexpr std::size_t PiecesBytesPerPackage = 48 * 1024;
constexpr std::size_t PiecesStretches = 4;

// A package's text as a benchmark set reads it: its prose paragraphs, or its documents as they
// are laid out (lines kept, runs of blank lines made one).
std::vector<std::string> PackageBlocks(const std::filesystem::path& package,
                                       const std::string& language, bool prose)
{
    std::vector<std::string> blocks;
    std::set<std::string> seen;
    for (const auto& path : FilesOf(package.string())) {
        for (std::string& paragraph :
             prose ? SplitParagraphs(DocumentText(path)) : SplitLaidOut(DocumentText(path))) {
            if ((!prose || IsProseLike(paragraph, language)) && seen.insert(paragraph).second)
                blocks.push_back(std::move(paragraph));
        }
    }
    return blocks;
}

std::string BenchmarkPieces(const std::string& packagesDir, const std::string& language, bool prose)
{
    std::vector<std::filesystem::path> packages;
    for (const auto& entry : std::filesystem::directory_iterator(packagesDir)) {
        if (entry.is_directory())
            packages.push_back(entry.path());
    }
    std::sort(packages.begin(), packages.end());
    std::string out;
    for (const auto& package : packages) {
        const std::vector<std::string> blocks = PackageBlocks(package, language, prose);
        std::size_t bytes = 0;
        for (const std::string& block : blocks)
            bytes += block.size() + 2;
        const std::size_t stretch = PiecesBytesPerPackage / PiecesStretches;
        std::size_t at = 0, taken = 0;
        for (std::size_t k = 0; k < PiecesStretches; ++k) {
            const std::size_t from = bytes / PiecesStretches * k;
            for (std::size_t i = 0, offset = 0; i < blocks.size();
                 offset += blocks[i].size() + 2, ++i) {
                if (offset < from || i < at)
                    continue;
                std::size_t length = 0;
                for (; i < blocks.size() && length < stretch; ++i) {
                    out += blocks[i] + "\n\n";
                    length += blocks[i].size() + 2;
                }
                at = i;
                taken += length;
                break;
            }
        }
        std::fprintf(stderr, "%s: %zu of %zu bytes\n", package.filename().c_str(), taken, bytes);
    }
    return out;
}

int Usage()
{
    std::fprintf(stderr, "usage: quillvane-build-model --language LANG --model OUT [--order N] "
                         "[--min-count K] [--unspaced]\n"
                         "           [--held-out OUT] [--tuning OUT] --text DIR[@BYTES]... "
                         "[--other LANG:DIR... --other-share SHARE]\n"
                         "       quillvane-build-model --language LANG --pieces OUT [--prose] "
                         "PACKAGES_DIR\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    const std::optional<Options> options = ParseOptions(argc, argv);
    if (!options)
        return Usage();
    if (!options->piecesPath.empty()) {
        if (!WriteFileBytes(
                options->piecesPath,
                BenchmarkPieces(options->packagesDir, options->language, options->prose))) {
            std::fprintf(stderr, "quillvane-build-model: cannot write %s\n",
                         options->piecesPath.c_str());
            return 1;
        }
        return 0;
    }

    std::set<std::string> seen;
    BlockCount blocks;
    std::vector<Document> documents;
    for (const Source& source : options->texts) {
        for (Document& document : ReadDocuments(source, seen, blocks))
            documents.push_back(std::move(document));
    }
    ModelCounter counter(options->order, options->unspaced);
    TextRandom random(0x5155494C4C56414Eull); // fixed, so rebuilds agree byte for byte
    std::size_t trainingBytes = 0;
    for (const Document& document : documents) {
        const std::string text =
            VaryDocument(ParagraphsOfRole(document, TextRole::Training), options->language, random);
        trainingBytes += text.size();
        counter.Count(text);
    }
    // Other languages: every paragraph of theirs trains, none is held out.
    std::size_t otherBytes = 0;
    for (Source source : options->others) {
        source.maxBytes =
            static_cast<std::size_t>(options->otherShare * static_cast<double>(trainingBytes) /
                                     static_cast<double>(options->others.size()));
        std::set<std::string> otherSeen;
        BlockCount otherBlocks;
        for (const Document& document : ReadDocuments(source, otherSeen, otherBlocks)) {
            const std::string text = VaryDocument(document.paragraphs, source.language, random);
            otherBytes += text.size();
            counter.Count(text);
        }
    }
    const ModelCounts model = counter.Counts(options->language, options->minCount);
    std::fprintf(stderr, "%s: %zu training bytes, %zu of other languages, %zu of %zu %d-grams\n",
                 options->language.c_str(), trainingBytes, otherBytes, model.keys.size(),
                 counter.distinctGrams(), options->order);

    bool written = WriteFileBytes(options->modelPath, WriteModelFile(model));
    if (!options->heldOutPath.empty())
        written =
            written && WriteFileBytes(options->heldOutPath,
                                      ProseOfRole(documents, TextRole::HeldOut, options->language));
    if (!options->tuningPath.empty())
        written =
            written && WriteFileBytes(options->tuningPath,
                                      ProseOfRole(documents, TextRole::Tuning, options->language));
    if (!written) {
        std::fprintf(stderr, "quillvane-build-model: cannot write the output files\n");
        return 1;
    }
    return 0;
}
