#pragma once

#include <vector>

#include "errors/status.h"

namespace cvdorn {

// The whole content of a file followed by one NUL; -52006 when it cannot be
// opened, -52008 when it cannot be read in full.
std::vector<char> readFileBytes(const char* path, cverr::Status& status);

}  // namespace cvdorn
