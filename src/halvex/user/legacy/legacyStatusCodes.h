// Codes the legacy session adapter raises itself.
#pragma once

#include <cstdint>

namespace cvzeru {

enum : int32_t {
  kErrorLegacyWrongMode = -63032,
  kErrorLegacyNoBitfile = -63038,
  kErrorLegacyStoredValueTooSmall = -63107,
  kErrorLegacyFifoTimedOut = -50400,
  kWarningLegacyIrqWaitTimedOut = 63073,
};

}  // namespace cvzeru
