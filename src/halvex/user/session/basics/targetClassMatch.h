// Whether a bitfile compiled for some target classes fits a device of others.
#pragma once

#include <string>

namespace cvzeru {

// Both texts are ";"-separated classes; an empty bitfile text fits any device.
bool matchTargetClass(const std::string& bitfileClasses, const std::string& deviceClasses);

}  // namespace cvzeru
