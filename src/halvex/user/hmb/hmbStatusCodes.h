// Codes the host-memory-buffer manager raises besides the platform ones.
#pragma once

#include <cstdint>

namespace cvzeru {

enum : int32_t {
  // Memory not mapped, a reference count already at 0, or another bitfile's
  // description held.
  kHmbErrorNotMapped = -61499,
  kHmbErrorTooManyReferences = -63198,
  kHmbErrorMappingMissing = -63100,
  kHmbErrorRestricted = -63045,
  kHmbErrorUnknownRequest = -63193,
};

}  // namespace cvzeru
