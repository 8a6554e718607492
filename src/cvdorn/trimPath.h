#pragma once

#include <string>
#include <string_view>

namespace cvdorn {

// Drops trailing white space, NUL and '/' characters, then leading white space.
std::string trimPath(std::string_view path);

}  // namespace cvdorn
