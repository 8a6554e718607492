// Case-insensitive ordering of UTF-8 text for attribute and terminal names.
#pragma once

#include <cstddef>
#include <cstdint>

namespace cvhtl {

// One code point from [cursor, end) (not empty); advances the cursor. Stray
// bytes and sequences cut short by `end` are taken as a code point of the lead
// byte's value, so nothing past `end` is read.
uint32_t decodeUtf8(const uint8_t*& cursor, const uint8_t* end);

constexpr size_t kMaxFoldedCodePoints = 3;
// Writes the case folding of `codePoint` (itself outside the folded ranges) and answers its count, 1 to 3.
size_t foldCodePoint(uint32_t codePoint, uint32_t (&folded)[kMaxFoldedCodePoints]);

// -1, 0 or 1 as the left text orders before, with or after the right one,
// comparing case-folded code points as unsigned values.
int compareUtf8CaseFolded(const char* leftBegin, const char* leftEnd, const char* rightBegin, const char* rightEnd);

}  // namespace cvhtl
