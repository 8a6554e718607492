// Creating directories (mode 0700) for the per-user configuration.
#pragma once

#include <string>

#include "errors/status.h"

namespace cvdorn {

// Creates one directory; an existing directory is fine. Answers whether it
// already existed. -52006 when the parent is missing, -52013 when the path is
// something other than a directory, -52008 for any other failure.
bool createDirectory(const std::string& path, cverr::Status& status);

// Creates the directory and every missing parent; answers whether every level
// already existed.
bool createDirectoryWithParents(const std::string& path, cverr::Status& status);

}  // namespace cvdorn
