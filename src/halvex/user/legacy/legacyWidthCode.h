// The width code of legacy block accesses: bits 0 to 3 the bus access width
// in bytes, bit 4 the kernel's block flag; a code above 32 asks for the
// alternative block accessor when the adapter has one.
#pragma once

#include <cstdint>

namespace cvzeru {

struct LegacyBlockAccess {
  uint32_t width;
  uint32_t flags;
  bool wantsAlternative;
};

// A width other than 1, 2, 4 or 8 throws -52005.
LegacyBlockAccess decodeLegacyBlockAccess(uint32_t widthCode);
// The bytes that count accesses move; beyond 32 bits throws -52005.
uint32_t legacyBlockBytes(const LegacyBlockAccess& access, uint32_t count);

}  // namespace cvzeru
