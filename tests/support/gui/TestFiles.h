#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <csignal>
#include <filesystem>
#include <sys/resource.h>

// A temporary folder that is the current one while the object lives.
class CurrentTemporaryFolder
{
public:
    CurrentTemporaryFolder() : m_previous(QDir::currentPath())
    {
        QDir::setCurrent(m_folder.path());
    }
    ~CurrentTemporaryFolder()
    {
        QDir::setCurrent(m_previous);
        // Qt would leave behind what it cannot list: names that are not UTF-8.
        std::error_code ignored;
        std::filesystem::remove_all(QFile::encodeName(path()).toStdString(), ignored);
    }
    CurrentTemporaryFolder(const CurrentTemporaryFolder&) = delete;
    CurrentTemporaryFolder& operator=(const CurrentTemporaryFolder&) = delete;

    QString path() const { return m_folder.path(); }
    QString path(const QString& name) const { return m_folder.filePath(name); }
    // Every name in the folder, hidden ones included, sorted: a temporary left behind shows
    // here, also one whose name is not UTF-8 (which Qt's listing leaves out).
    QStringList names() const
    {
        QStringList names;
        for (const auto& entry :
             std::filesystem::directory_iterator(QFile::encodeName(path()).toStdString()))
            names.append(QFile::decodeName(entry.path().filename().c_str()));
        names.sort();
        return names;
    }

private:
    QTemporaryDir m_folder;
    QString m_previous;
};

inline bool WriteFileBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

inline QByteArray ReadFileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// While the object lives, no file this process writes may grow beyond `bytes`: a write past
// it fails with EFBIG. Permissions do not stop the root user the tests run as; this does.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &m_previous);
        // The signal would end the process; ignored, the write fails instead.
        m_previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{bytes, m_previous.rlim_max};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_previous);
        std::signal(SIGXFSZ, m_previousHandler);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit m_previous{};
    void (*m_previousHandler)(int) = nullptr;
};
