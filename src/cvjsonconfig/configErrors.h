// Failures of the in-memory configuration, thrown with located reports.
#pragma once

#include <string>

namespace cvjsonconfig {

[[noreturn]] void throwDeviceEntryNotFound(const std::string& token);
[[noreturn]] void throwEntryNameCollision(const std::string& token);

}  // namespace cvjsonconfig
