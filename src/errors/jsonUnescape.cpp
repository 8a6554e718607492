/*
 * Decodes the escapes in a raw JSON string piece one output byte at a time, so a key can be
 * compared without a scratch buffer. next() passes plain bytes through and hands a backslash to
 * decodeEscape(), which parks the resulting one to four bytes in pending_ for next() to drain
 * first. A 0 from next() means the input ended or an escape was malformed, so callers then ask
 * atEnd().
 */
#include <cstring>

#include "errors/jsonScanner.h"

namespace cverr {

namespace {

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

int encodeUtf8(uint32_t codePoint, char* out) {
  if (codePoint < 0x80) {
    out[0] = static_cast<char>(codePoint);
    return 1;
  }
  if (codePoint < 0x800) {
    out[0] = static_cast<char>(0xC0 | (codePoint >> 6));
    out[1] = static_cast<char>(0x80 | (codePoint & 0x3F));
    return 2;
  }
  // U+20AC becomes E2 82 AC: 0x20AC >> 12 is 2, the middle six bits are 0x02 and the low six are
  // 0x2C.
  if (codePoint < 0x10000) {
    out[0] = static_cast<char>(0xE0 | (codePoint >> 12));
    out[1] = static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
    out[2] = static_cast<char>(0x80 | (codePoint & 0x3F));
    return 3;
  }
  out[0] = static_cast<char>(0xF0 | (codePoint >> 18));
  out[1] = static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
  out[2] = static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
  out[3] = static_cast<char>(0x80 | (codePoint & 0x3F));
  return 4;
}

char simpleEscape(char c) {
  switch (c) {
    case '"': return '"';
    case '/': return '/';
    case '\\': return '\\';
    case 'b': return '\b';
    case 'f': return '\f';
    case 'n': return '\n';
    case 'r': return '\r';
    case 't': return '\t';
    default: return 0;
  }
}

}  // namespace

// Reads "\uXXXX" at the cursor.
bool JsonUnescaper::readCodeUnit(uint32_t& unit) {
  if (end_ - cursor_ < 6 || cursor_[0] != '\\' || cursor_[1] != 'u') return false;
  unit = 0;
  for (int i = 2; i < 6; ++i) {
    const int digit = hexValue(cursor_[i]);
    if (digit < 0) return false;
    unit = unit * 16 + static_cast<uint32_t>(digit);
  }
  // The cursor moves only after all four digits proved valid, so a rejected unit leaves it where
  // it was.
  cursor_ += 6;
  return true;
}

bool JsonUnescaper::decodeEscape() {
  if (end_ - cursor_ < 2) return false;
  if (cursor_[1] != 'u') {
    const char c = simpleEscape(cursor_[1]);
    if (!c) return false;
    pending_[0] = c;
    pendingCount_ = 1;
    cursor_ += 2;
    return true;
  }
  uint32_t first = 0;
  if (!readCodeUnit(first)) return false;
  uint32_t codePoint = first;
  if (first >= 0xD800 && first <= 0xDFFF) {
    uint32_t second = 0;
    if (!readCodeUnit(second)) return false;
    // The pair D83D DE00 gives 0x3D * 1024 + 0x200 = 0xF600, so the code point is 0x1F600.
    const uint32_t offset = ((first - 0xD800) & 0xFFFF) * 1024 + ((second - 0xDC00) & 0xFFFF);
    if (offset > 0x1EFFFF) return false;
    codePoint = 0x10000 + offset;
  }
  pendingCount_ = encodeUtf8(codePoint, pending_);
  return true;
}

char JsonUnescaper::next() {
  if (pendingIndex_ < pendingCount_) {
    const char c = pending_[pendingIndex_++];
    if (pendingIndex_ == pendingCount_) pendingIndex_ = pendingCount_ = 0;
    return c;
  }
  if (stopped_ || cursor_ >= end_) return 0;
  if (*cursor_ != '\\') return *cursor_++;
  if (!decodeEscape()) {
    stopped_ = true;
    return 0;
  }
  // A successful decode leaves at least one pending byte, so this recursion goes just one level
  // deep.
  return next();
}

// A buffer of length + 1 bytes is enough, since an escape never decodes to more bytes than it
// occupies: six raw characters give at most three, a pair of twelve gives four.
char* jsonUnescapeTo(const char* raw, size_t length, char* buffer) {
  JsonUnescaper unescaper(raw, length);
  char* out = buffer;
  while (const char c = unescaper.next()) *out++ = c;
  *out = 0;
  return unescaper.atEnd() ? out : nullptr;
}

bool jsonKeyEquals(const char* name, const char* raw, size_t length) {
  if (!name || !raw) return false;
  JsonUnescaper unescaper(raw, length);
  for (;; ++name) {
    const char c = unescaper.next();
    if (c == 0) return *name == 0 && unescaper.atEnd();
    // This also catches a name that ends first, before the loop could step past its terminator.
    if (c != *name) return false;
  }
}

}  // namespace cverr
