/*
 * Splits a packed width code into its parts and computes the byte count of a block access from the
 * decoded width, refusing values that do not fit.
 */
#include "halvex/user/legacy/legacyWidthCode.h"

#include "errors/exception.h"
#include "errors/statusCodes.h"

namespace cvzeru {
namespace {

constexpr uint32_t kWidthMask = 0xF;
constexpr uint32_t kBlockFlagBit = 0x10;
constexpr uint32_t kAlternativeAbove = 32;

bool isBusWidth(uint32_t width) { return width == 1 || width == 2 || width == 4 || width == 8; }

}  // namespace

LegacyBlockAccess decodeLegacyBlockAccess(uint32_t widthCode) {
  const uint32_t width = widthCode & kWidthMask;
  if (!isBusWidth(width)) cverr::throwStatus(nCVBREMOS100::cvbremoerr_invalidParameter);
  // Code 0x14 gives width 4, flag 1 and no alternative; 0x28 gives width 8, flag 0 and the
  // alternative. Code 32 itself never gets here, as its low bits are 0.
  return {width, (widthCode & kBlockFlagBit) ? 1u : 0u, widthCode > kAlternativeAbove};
}

uint32_t legacyBlockBytes(const LegacyBlockAccess& access, uint32_t count) {
  // The kernel takes a 32-bit byte count; a wrapped one would move less than asked.
  const uint64_t bytes = static_cast<uint64_t>(count) * access.width;
  // With width 8, a count of 0x1FFFFFFF still fits, while 0x20000000 makes exactly 2^32 bytes and
  // is refused.
  if (bytes > UINT32_MAX) cverr::throwStatus(nCVBREMOS100::cvbremoerr_invalidParameter);
  return static_cast<uint32_t>(bytes);
}

}  // namespace cvzeru
