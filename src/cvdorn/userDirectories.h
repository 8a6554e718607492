// The directories that depend on the user and the environment.
#pragma once

#include <string>

#include "errors/status.h"

namespace cvdorn {

// XDG_CONFIG_HOME, else HOME + "/.config", else the password database's home
// directory + "/.config"; created when asked. A variable that is set but
// empty counts as unset: it names no directory.
std::string configurationDirectory(bool create, cverr::Status& status);

// TMPDIR, else "/tmp" (also when TMPDIR is empty).
std::string temporaryDirectory();

// A fresh name for a file in the temporary directory of the C library, not
// taken when it was made; -52013 when no free name is found.
std::string temporaryFileName(cverr::Status& status);

// The trimmed content of the file that names the shared directory, or the
// built-in path when the file cannot be read or names nothing.
std::string sharedDirectoryFrom(const char* shareDirFile);

}  // namespace cvdorn
