/*
 * Compares two UTF-8 texts by pulling folded code points from each side in step until they differ
 * or one side ends. Each pull decodes one sequence, looks it up in the range tables and hands out
 * its one to three results singly. Texts can therefore match although their byte lengths or code
 * point counts differ. Nothing is allocated, and the texts need no NUL.
 */
#include "cvhtl/utf8CaseFolded.h"

#include <cstring>

#include "cvhtl/caseFoldingTable.h"

namespace cvhtl {

namespace {

// Lead byte pattern: the sequence length and the payload bits it carries.
size_t sequenceLength(uint8_t lead) {
  if (lead < 0x80) return 1;
  if ((lead & 0xE0) == 0xC0) return 2;
  if ((lead & 0xF0) == 0xE0) return 3;
  if ((lead & 0xF8) == 0xF0) return 4;
  // Continuation bytes (0x80 to 0xBF) and bytes from 0xF8 up start no sequence and stand alone.
  return 1;
}

// Only kFirst is given by the caller; the count and width come from the table's type, so the range
// checked always matches the table's size. With kFirst 0x2160 and 16 entries, 0x2163 reads entry 3
// and 0x2170 is refused.
template <size_t kFirst, size_t kCount, size_t kWidth>
bool foldFrom(const uint32_t (&table)[kCount][kWidth], uint32_t codePoint, uint32_t (&folded)[kMaxFoldedCodePoints],
              size_t& count) {
  if (codePoint < kFirst || codePoint >= kFirst + kCount) return false;
  const uint32_t* entry = table[codePoint - kFirst];
  count = 0;
  // A zero ends an entry shorter than the table's width. The first value is taken even if it is
  // zero, so the count is at least 1.
  while (count < kWidth && (count == 0 || entry[count] != 0)) {
    folded[count] = entry[count];
    ++count;
  }
  return true;
}

// The folded code points of one text, one at a time.
class FoldedCodePoints {
 public:
  FoldedCodePoints(const char* begin, const char* end)
      : cursor_(reinterpret_cast<const uint8_t*>(begin)), end_(reinterpret_cast<const uint8_t*>(end)) {}

  bool next(uint32_t& codePoint) {
    // The pending results are folded_[index_] up to count_; new input is decoded only once they
    // are used up. The end check below also keeps decodeUtf8 from being called on an empty range.
    if (index_ == count_) {
      if (cursor_ >= end_) return false;
      count_ = foldCodePoint(decodeUtf8(cursor_, end_), folded_);
      index_ = 0;
    }
    codePoint = folded_[index_++];
    return true;
  }

 private:
  const uint8_t* cursor_;
  const uint8_t* end_;
  uint32_t folded_[kMaxFoldedCodePoints] = {};
  size_t count_ = 0;
  size_t index_ = 0;
};

}  // namespace

uint32_t decodeUtf8(const uint8_t*& cursor, const uint8_t* end) {
  uint8_t lead = *cursor;
  size_t length = sequenceLength(lead);
  if (length == 1 || static_cast<size_t>(end - cursor) < length) {
    ++cursor;
    return lead;
  }
  // Indexed by sequence length; 0 and 1 never get here.
  static constexpr uint8_t kPayloadMask[] = {0, 0, 0x1F, 0x0F, 0x07};
  uint32_t codePoint = lead & kPayloadMask[length];
  // Each further byte adds six bits. For C3 84 the lead leaves 3, and 3 << 6 | 4 gives 0xC4.
  for (size_t i = 1; i < length; ++i) codePoint = (codePoint << 6) | (cursor[i] & 0x3F);
  cursor += length;
  return codePoint;
}

size_t foldCodePoint(uint32_t codePoint, uint32_t (&folded)[kMaxFoldedCodePoints]) {
  using namespace internal;
  size_t count = 1;
  // The ranges do not overlap, so at most one table matches and their order does not affect the
  // result.
  if (foldFrom<0x0041>(kLatin, codePoint, folded, count) ||
      foldFrom<0x1E00>(kLatinExtendedAdditional, codePoint, folded, count) ||
      foldFrom<0x2160>(kRomanNumerals, codePoint, folded, count) ||
      foldFrom<0x24B6>(kCircledLetters, codePoint, folded, count) ||
      foldFrom<0xFB00>(kLigatures, codePoint, folded, count) ||
      foldFrom<0xFF21>(kFullwidthLetters, codePoint, folded, count)) {
    return count;
  }
  folded[0] = codePoint;
  return 1;
}

int compareUtf8CaseFolded(const char* leftBegin, const char* leftEnd, const char* rightBegin, const char* rightEnd) {
  size_t leftLength = static_cast<size_t>(leftEnd - leftBegin);
  // Identical bytes need no folding. The length test keeps memcmp from receiving null pointers for
  // empty texts.
  if (leftLength == static_cast<size_t>(rightEnd - rightBegin) &&
      (leftLength == 0 || std::memcmp(leftBegin, rightBegin, leftLength) == 0)) {
    return 0;
  }
  FoldedCodePoints left(leftBegin, leftEnd);
  FoldedCodePoints right(rightBegin, rightEnd);
  for (;;) {
    uint32_t l = 0;
    uint32_t r = 0;
    bool hasLeft = left.next(l);
    bool hasRight = right.next(r);
    // A text that runs out first orders before the longer one, so "ab" comes before "abc".
    if (!hasLeft) return hasRight ? -1 : 0;
    if (!hasRight) return 1;
    if (l != r) return l < r ? -1 : 1;
  }
}

}  // namespace cvhtl
