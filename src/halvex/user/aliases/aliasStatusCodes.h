// Codes of the alias services.
#pragma once

#include <cstdint>

namespace cvzeru {

constexpr int32_t kErrorInvalidAlias = -63180;
constexpr int32_t kErrorOperationNotSupported = -63193;

}  // namespace cvzeru
