// Codes the bitfile reader raises besides the platform ones.
#pragma once

#include <cstdint>

namespace cvzeru {

enum : int32_t {
  // Malformed bitfile: syntax, a missing or unreadable element, a bad channel list.
  kBitfileErrorMalformed = -61070,
  // Well formed but not supported: too new, another encoding, odd element sizes.
  kBitfileErrorUnsupported = -63107,
};

}  // namespace cvzeru
