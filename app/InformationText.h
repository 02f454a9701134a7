#pragma once

#include <optional>
#include <span>
#include <string>

// What `quillvane --help` and `quillvane --version` print, in UTF-8, for a first argument that
// is one of them; none for any other, which names a file to load. Plain C++: no display is
// needed to answer.
std::optional<std::string> InformationText(std::span<const char* const> arguments);
