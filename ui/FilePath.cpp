/*
 * Converts file names between the system's bytes and QString. Chosen() first tries a dialog's
 * answer as it stands and only then walks it part by part, letting EntryNamed() search the folder
 * for a part that does not exist under its encoded name.
 */
#include "ui/FilePath.h"

#include "ui/WidgetText.h"

#include <QFile>
#include <QStringDecoder>
#include <QStringList>

#include <cctype>
#include <dirent.h>
#include <memory>
#include <sys/stat.h>

namespace {

// lstat() does not follow links, so a symbolic link whose target is missing still counts as
// existing.
bool Exists(const std::string& path)
{
    struct stat info = {};
    return ::lstat(path.c_str(), &info) == 0;
}

// The bytes of the one entry of `folder` whose name shows as `part` or that Qt decodes to it;
// the encoded part itself when there is none or more than one.
std::string EntryNamed(const std::string& folder, const QString& part)
{
    const std::string encoded = QFile::encodeName(part).toStdString();
    const std::unique_ptr<DIR, int (*)(DIR*)> listing(::opendir(folder.c_str()), ::closedir);
    if (!listing)
        return encoded;
    std::string found;
    int matches = 0;
    while (const dirent* entry = ::readdir(listing.get())) {
        const std::string name = entry->d_name;
        if (ShownName(name) == part || QFile::decodeName(name.c_str()) == part) {
            found = name;
            ++matches;
        }
    }
    // Two entries can show as the same name; then neither is picked.
    return matches == 1 ? found : encoded;
}

} // namespace

FilePath::FilePath(const QString& name) : m_bytes(QFile::encodeName(name).toStdString()) {}

FilePath FilePath::Chosen(const QString& answer)
{
    const std::string whole = QFile::encodeName(answer).toStdString();
    if (answer.isEmpty() || Exists(whole))
        return FilePath(whole);
    std::string path; // the parts found so far
    const QStringList parts = answer.split(QLatin1Char('/'));
    for (qsizetype i = 0; i < parts.size(); ++i) {
        // "/a/b" splits into "", "a" and "b": the empty first part leaves `path` empty, so "a" is
        // looked up in "/" and "b" in "/a". A relative path starts in ".".
        const std::string folder = i == 0 ? "." : path.empty() ? "/" : path;
        const std::string prefix = i == 0 ? "" : path + "/";
        const std::string encoded = QFile::encodeName(parts[i]).toStdString();
        path = prefix + (parts[i].isEmpty() || Exists(prefix + encoded)
                             ? encoded
                             : EntryNamed(folder, parts[i]));
    }
    return FilePath(path);
}

QString FilePath::shown() const
{
    return ShownName(m_bytes);
}

bool FilePath::endsWith(std::string_view suffix) const
{
    if (m_bytes.size() < suffix.size())
        return false;
    const std::string_view end = std::string_view(m_bytes).substr(m_bytes.size() - suffix.size());
    for (std::size_t i = 0; i < suffix.size(); ++i) {
        // Only the name is lowered, so a suffix with capitals would not match. The cast is needed
        // because tolower() is undefined for negative values other than EOF.
        if (std::tolower(static_cast<unsigned char>(end[i])) != suffix[i])
            return false;
    }
    return true;
}

QString ShownName(std::string_view bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    // The decoding runs when the result is converted to QString, so hasError() can be asked only
    // after this line.
    const QString name = utf8(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
    return utf8.hasError() ? ToWidgetText(bytes) : name;
}
