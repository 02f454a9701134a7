/*
 * Hands the whole input, unchanged, to ReadNumber and to ReferenceReadNumber, and requires that
 * both return the same number.
 */
#include "fuzz/ReferenceReadNumber.h"
#include "fuzz/Require.h"
#include "table/ReadNumber.h"

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    Require(ReadNumber(text) == ReferenceReadNumber(text),
            "ReadNumber equals from_chars on the same digits, 0 when out of range");
    return 0;
}
