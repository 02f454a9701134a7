#pragma once

#include "source/Result.h"

#include <string>

// The folder part of a path: "." for a bare name, "/" for a name in the root folder.
std::string FolderOf(const std::string& path);
// The last part of a path, after its last slash.
std::string NameOf(const std::string& path);

// The path that writing through `path` reaches: while the path names a symbolic link, the
// link's target, taken against the link's folder when it is relative. A link whose target does
// not exist yet gives that target. Fails with ELOOP after 40 links, as the system does.
Result<std::string> FollowSymbolicLinks(const std::string& path);

// A hidden name for a temporary beside the file `name`: ".name.XXXXXX", with the six X made
// from `random`, and the name cut short where the whole would pass the 255 bytes a name may
// have.
std::string TemporaryNameFor(const std::string& name, unsigned long long random);
