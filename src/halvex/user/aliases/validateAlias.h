// The characters and names an alias may have.
#pragma once

#include <string>

namespace cvzeru {

// Letters, digits, '_' and '-' (ASCII only), not "HOST" or "NULL" in any
// letter case; else kErrorInvalidAlias is thrown. "" passes.
void validateAlias(const std::string& alias);

}  // namespace cvzeru
