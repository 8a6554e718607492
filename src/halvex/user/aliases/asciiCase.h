// Comparisons that fold only the ASCII letters A to Z.
#pragma once

#include <string>

namespace cvzeru {

bool equalsIgnoringAsciiCase(const std::string& a, const std::string& b);
bool isAsciiLetterOrDigit(unsigned char byte);

}  // namespace cvzeru
