#pragma once

#include <QString>

#include <string>
#include <string_view>

// A file's name as the system has it: bytes, which need not be UTF-8. A text written in
// Windows-1251 often comes with a name in it too, which a QString cannot hold: Qt turns each
// byte that is not UTF-8 into U+FFFD on the way, and the name no longer reaches the file. So
// names are taken as bytes where the system gives them so (the command line, a dropped URL),
// and turned into a QString only to be shown.
class FilePath
{
public:
    FilePath() = default;
    // A name typed or chosen by the user, encoded as the system encodes names (UTF-8).
    FilePath(const QString& name);
    explicit FilePath(std::string bytes) : m_bytes(std::move(bytes)) {}

    // The file a dialog's answer means. A name that is not UTF-8 comes back from Qt's dialogs
    // with U+FFFD for its bytes, if at all (Qt's folder listing leaves such names out): where a
    // part of the path names nothing as it stands, the one entry of its folder whose name
    // shows as that part (see shown()), or that Qt decodes to it, is taken instead.
    static FilePath Chosen(const QString& answer);

    const std::string& bytes() const { return m_bytes; }
    bool isEmpty() const { return m_bytes.empty(); }

    // The name for a message: as it is where it is UTF-8, otherwise read as Windows-1251, the
    // code page such names most likely come from.
    QString shown() const;

    // Whether the name ends in `suffix` (ASCII, lower case) in any mix of cases.
    bool endsWith(std::string_view suffix) const;

private:
    std::string m_bytes;
};

// The name as the bytes would show it: UTF-8 where they are UTF-8, otherwise Windows-1251.
QString ShownName(std::string_view bytes);
