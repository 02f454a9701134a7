// Builds a language model file from documentation texts (see models/build-models), and writes
// the held-out and tuning parts of the same texts beside it.
//
//   quillvane-build-model --language ru --model ru.qvm --held-out held-out-ru.txt
//       [--tuning tuning-ru.txt] [--more MORE_DIR] [--mix OTHER_DIR --mix-share 0.12] TEXT_DIR
//
// MORE_DIR holds documents read after TEXT_DIR's, for training and tuning only: the held-out
// texts stay those of TEXT_DIR.
//
// Or writes the second benchmark set: prose of documentation that no model is built from,
// an even share from each package (one folder each in PACKAGES_DIR).
//
//   quillvane-build-model --language ru --unseen unseen-ru.txt PACKAGES_DIR
#include "analysis/ModelFile.h"
#include "models/TrainingText.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <unordered_map>

namespace {

struct Options
{
    std::string language;
    std::string modelPath;
    std::string heldOutPath;
    std::string tuningPath;
    std::string textDir;
    std::string moreDir;
    std::string mixDir;
    double mixShare = 0;
    std::string unseenPath;
};

std::optional<Options> ParseOptions(int argc, char** argv)
{
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        const auto value = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
        if (argument == "--language")
            options.language = value();
        else if (argument == "--model")
            options.modelPath = value();
        else if (argument == "--held-out")
            options.heldOutPath = value();
        else if (argument == "--tuning")
            options.tuningPath = value();
        else if (argument == "--more")
            options.moreDir = value();
        else if (argument == "--mix")
            options.mixDir = value();
        else if (argument == "--mix-share")
            options.mixShare = std::stod(value());
        else if (argument == "--unseen")
            options.unseenPath = value();
        else if (!argument.starts_with("--") && options.textDir.empty())
            options.textDir = argument;
        else
            return std::nullopt;
    }
    const bool model = !options.modelPath.empty() && !options.heldOutPath.empty();
    if (options.language.empty() || options.textDir.empty() || model == !options.unseenPath.empty())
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

// The documents of a folder in name order, converted and split, every paragraph seen before
// (in any document) dropped so that boilerplate counts once and no held-out paragraph is also
// trained on. The blocks go on from `blocks`; `holdOut` false makes the held-out ones tuning
// text, so that a folder read after the others leaves the held-out texts as they were.
std::vector<Document> ReadDocuments(const std::string& dir, std::set<std::string>& seen,
                                    BlockCount& blocks, bool holdOut = true)
{
    std::vector<std::filesystem::path> paths;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        paths.push_back(entry.path());
    std::sort(paths.begin(), paths.end());

    std::vector<Document> documents;
    for (const auto& path : paths) {
        Document document;
        std::string text = ReadFileBytes(path);
        if (path.extension() == ".html")
            text = ConvertHtmlToText(text);
        for (std::string& paragraph : SplitParagraphs(ConvertUtf8ToWindows1251(text))) {
            if (!seen.insert(paragraph).second)
                continue;
            blocks.bytes += paragraph.size();
            const TextRole role = RoleOfBlock(blocks.block);
            document.roles.push_back(role == TextRole::HeldOut && !holdOut ? TextRole::Tuning
                                                                           : role);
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

void CountFourGrams(std::string_view text, std::unordered_map<std::uint32_t, std::uint32_t>& counts)
{
    if (text.size() < 4)
        return;
    std::uint32_t key = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        key = (key << 8) | static_cast<unsigned char>(text[i]);
        if (i >= 3)
            ++counts[key];
    }
}

// How much prose each package gives the second benchmark set, in stretches of consecutive
// paragraphs spread evenly over it, so that no package outweighs the others.
constexpr std::size_t UnseenBytesPerPackage = 48 * 1024;
constexpr std::size_t UnseenStretches = 4;

std::string UnseenProse(const std::string& packagesDir, const std::string& language)
{
    std::vector<std::filesystem::path> packages;
    for (const auto& entry : std::filesystem::directory_iterator(packagesDir))
        packages.push_back(entry.path());
    std::sort(packages.begin(), packages.end());
    std::string out;
    for (const auto& package : packages) {
        std::set<std::string> seen;
        std::vector<std::string> prose;
        std::size_t bytes = 0;
        BlockCount blocks;
        for (const Document& document : ReadDocuments(package.string(), seen, blocks)) {
            for (const std::string& paragraph : document.paragraphs) {
                if (IsProseLike(paragraph, language)) {
                    prose.push_back(paragraph);
                    bytes += paragraph.size() + 2;
                }
            }
        }
        const std::size_t stretch = UnseenBytesPerPackage / UnseenStretches;
        std::size_t at = 0, taken = 0;
        for (std::size_t k = 0; k < UnseenStretches; ++k) {
            const std::size_t from = bytes / UnseenStretches * k;
            for (std::size_t i = 0, offset = 0; i < prose.size();
                 offset += prose[i].size() + 2, ++i) {
                if (offset < from || i < at)
                    continue;
                std::size_t length = 0;
                for (; i < prose.size() && length < stretch; ++i) {
                    out += prose[i] + "\n\n";
                    length += prose[i].size() + 2;
                }
                at = i;
                taken += length;
                break;
            }
        }
        std::fprintf(stderr, "%s: %zu of %zu bytes of prose\n", package.filename().c_str(), taken,
                     bytes);
    }
    return out;
}

} // namespace

int main(int argc, char** argv)
{
    const std::optional<Options> options = ParseOptions(argc, argv);
    if (!options) {
        std::fprintf(stderr,
                     "usage: quillvane-build-model --language LANG --model OUT "
                     "--held-out OUT [--tuning OUT] [--more DIR] [--mix DIR --mix-share S] DIR\n"
                     "       quillvane-build-model --language LANG --unseen OUT DIR\n");
        return 2;
    }
    if (!options->unseenPath.empty()) {
        if (!WriteFileBytes(options->unseenPath,
                            UnseenProse(options->textDir, options->language))) {
            std::fprintf(stderr, "quillvane-build-model: cannot write %s\n",
                         options->unseenPath.c_str());
            return 1;
        }
        return 0;
    }
    std::set<std::string> seen;
    BlockCount blocks;
    std::vector<Document> documents = ReadDocuments(options->textDir, seen, blocks);
    if (!options->moreDir.empty()) {
        for (Document& document : ReadDocuments(options->moreDir, seen, blocks, false))
            documents.push_back(std::move(document));
    }
    std::set<std::string> mixSeen;
    BlockCount mixBlocks;
    const std::vector<Document> mixed = options->mixDir.empty()
                                            ? std::vector<Document>{}
                                            : ReadDocuments(options->mixDir, mixSeen, mixBlocks);

    std::unordered_map<std::uint32_t, std::uint32_t> counts;
    counts.reserve(4 << 20);
    TextRandom random(0x5155494C4C56414Eull); // fixed, so rebuilds agree byte for byte
    std::size_t trainingBytes = 0;
    for (const Document& document : documents) {
        const std::string text =
            VaryDocument(ParagraphsOfRole(document, TextRole::Training), options->language, random);
        trainingBytes += text.size();
        CountFourGrams(text, counts);
    }
    // The other language, taken evenly from its training paragraphs up to its share.
    std::size_t mixAvailable = 0;
    for (const Document& document : mixed) {
        for (const std::string& paragraph : ParagraphsOfRole(document, TextRole::Training))
            mixAvailable += paragraph.size();
    }
    const double mixBudget = options->mixShare * static_cast<double>(trainingBytes);
    const double taken = mixAvailable ? std::min(1.0, mixBudget / mixAvailable) : 0.0;
    const std::string mixLanguage = options->language == "ru" ? "en" : "ru";
    std::size_t mixBytes = 0;
    for (const Document& document : mixed) {
        std::vector<std::string> chosen;
        for (const std::string& paragraph : ParagraphsOfRole(document, TextRole::Training)) {
            if (random.chance(taken)) {
                chosen.push_back(paragraph);
                mixBytes += paragraph.size();
            }
        }
        if (!chosen.empty())
            CountFourGrams(VaryDocument(chosen, mixLanguage, random), counts);
    }

    FourGramCounts model;
    model.language = options->language;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> sorted(counts.begin(), counts.end());
    std::sort(sorted.begin(), sorted.end());
    for (const auto& [key, count] : sorted) {
        model.keys.push_back(key);
        model.counts.push_back(count);
    }
    std::fprintf(stderr, "%s: %zu training bytes, %zu mixed in, %zu four-grams\n",
                 options->language.c_str(), trainingBytes, mixBytes, model.keys.size());

    bool written = WriteFileBytes(options->modelPath, WriteModelFile(model));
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
