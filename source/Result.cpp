/*
 * Puts an Error into words, preferring the system's message for its number to the fixed text of
 * its kind.
 */
#include "source/Result.h"

#include <cstring>

std::string DescribeReason(const Error& error)
{
    if (error.systemError != 0)
        return std::strerror(error.systemError);
    // With no default case, a compiler that warns of unhandled enumerators points here when
    // ErrorKind grows.
    switch (error.kind) {
    case ErrorKind::CannotOpen:
        return "cannot be opened";
    case ErrorKind::NotRegularFile:
        return "not a regular file";
    case ErrorKind::TooLarge:
        return "too large";
    case ErrorKind::ReadFailed:
        return "read error";
    case ErrorKind::CannotCreate:
        return "cannot be created";
    case ErrorKind::WriteFailed:
        return "write error";
    case ErrorKind::InvalidArgument:
        return "invalid argument";
    }
    return {};
}
