/*
 * Makes one-byte texts from codes, never one holding a zero byte.
 */
#include "table/SubstitutionTable.h"

std::string OneCharText(std::uint8_t code)
{
    return code == 0 ? std::string() : std::string(1, static_cast<char>(code));
}
