#pragma once

#include "DecoderProcess.h"

#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

// One decoding run: the charset file applied over the plain table, the input file, the width
// and the read size, and the output expected.
struct DecodeCase
{
    const char* name;
    std::string charset;
    std::string input;
    std::size_t width;
    std::size_t bufferSize;
    std::string expected;
};

inline void PrintTo(const DecodeCase& c, std::ostream* os)
{
    *os << c.name;
}

// Runs the case with the further options in front, files in a folder of its own.
DecoderRun RunDecodeCase(const DecodeCase& c, std::vector<std::string> options = {});
