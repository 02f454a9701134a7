/*
 * Words errors for the user: names are quoted here first, and ErrorMessage then puts the subject
 * into its sentence exactly as it stands.
 */
#include "cli/ErrorMessage.h"

#include "cli/TextCharset.h"

std::string QuotedName(const std::optional<std::string>& path, const char* standardName)
{
    return QuotedName(path, standardName, TextCharset::Locale());
}

std::string QuotedName(const std::optional<std::string>& path, const char* standardName,
                       const TextCharset& charset)
{
    // Only a path gets quotes, so a file called "standard input" stays distinct from the stream.
    return path ? "'" + charset.Name(*path) + "'" : standardName;
}

Error Named(Error error, const std::optional<std::string>& path, const char* standardName)
{
    // Overwrites any earlier subject; the kind and system error stay for ErrorMessage.
    error.subject = QuotedName(path, standardName);
    return error;
}

std::string ErrorMessage(const Error& error)
{
    switch (error.kind) {
    case ErrorKind::InvalidArgument:
        // Here the subject is already the whole message, so nothing is put around it.
        return error.subject;
    case ErrorKind::CannotCreate:
    case ErrorKind::WriteFailed:
        return "cannot write " + error.subject + ": " + DescribeReason(error);
    case ErrorKind::CannotOpen:
    case ErrorKind::NotRegularFile:
    case ErrorKind::TooLarge:
    case ErrorKind::ReadFailed:
        break;
    }
    return "cannot read " + error.subject + ": " + DescribeReason(error);
}
