// Case-folding tables, indexed by code point minus the range's first code point.
#pragma once

#include <cstdint>

namespace cvhtl {
namespace internal {

extern const uint32_t kLatin[0x0232 - 0x0041 + 1][2];
extern const uint32_t kLatinExtendedAdditional[0x1E9B - 0x1E00 + 1][2];
extern const uint32_t kRomanNumerals[0x216F - 0x2160 + 1][1];
extern const uint32_t kCircledLetters[0x24CF - 0x24B6 + 1][1];
extern const uint32_t kLigatures[0xFB06 - 0xFB00 + 1][3];
extern const uint32_t kFullwidthLetters[0xFF3A - 0xFF21 + 1][1];

}  // namespace internal
}  // namespace cvhtl
