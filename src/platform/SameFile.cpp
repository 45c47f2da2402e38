// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/SameFile.h"

#include <sys/stat.h>

namespace k2d::platform {

namespace fs = std::filesystem;

// Compares two paths by file identity when both can be looked up and by spelling when neither can,
// so an output that does not exist yet is still matched.
bool sameFile(const fs::path& a, const fs::path& b)
{
    if (a.empty() || b.empty())
        return false;
    struct stat first {}, second {};
    const bool firstExists = ::stat(a.c_str(), &first) == 0;
    const bool secondExists = ::stat(b.c_str(), &second) == 0;
    if (firstExists && secondExists)
        return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
    if (firstExists != secondExists)
        return false;
    std::error_code error;
    fs::path canonicalA = fs::weakly_canonical(a, error);
    // Fallback by text alone: the path is made absolute and its ".." parts are folded without
    // looking at links.
    if (error)
        canonicalA = fs::absolute(a, error).lexically_normal();
    fs::path canonicalB = fs::weakly_canonical(b, error);
    if (error)
        canonicalB = fs::absolute(b, error).lexically_normal();
    return !canonicalA.empty() && canonicalA == canonicalB;
}

} // namespace k2d::platform
