#pragma once

enum class FileError
{
    None,
    CannotOpen, // missing, no access, or not a regular file (a folder)
    TooLarge,   // more than memory can hold
    ReadFailed,
    CannotCreate,
    WriteFailed,
};
