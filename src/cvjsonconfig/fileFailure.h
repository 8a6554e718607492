// The located failures of the configuration file.
#pragma once

#include <string>

namespace cvjsonconfig {

// -52012 with the comment and the errno cause.
[[noreturn]] void throwFileFault(const char* comment, int errorNumber);
// -52006 "Failed to open file" with the path; with an errno cause when given.
[[noreturn]] void throwOpenFailure(const std::string& path, int errorNumber = 0);

}  // namespace cvjsonconfig
