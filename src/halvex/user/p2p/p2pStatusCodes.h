// Codes of the peer-to-peer endpoints besides the platform ones.
#pragma once

#include <cstdint>

namespace cvzeru {

enum : int32_t {
  kP2PErrorAlreadyMapped = -63082,
  kP2PErrorNotSupported = -63193,
};

}  // namespace cvzeru
