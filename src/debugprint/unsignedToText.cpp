// Number text for the trace formats, without the C library's locale.
#include "debugprint/debugPrint.h"

namespace {

// Base 16 gives "0x", base 10 nothing, and another base its decimal number and '#', such as "2#".
char* writeBasePrefix(char* buffer, uint32_t base) {
  if (base == 16) {
    *buffer++ = '0';
    *buffer++ = 'x';
    return buffer;
  }
  if (base == 10) return buffer;
  char digits[12];
  size_t count = 0;
  do {
    digits[count++] = static_cast<char>('0' + base % 10);
    base /= 10;
  } while (base != 0);
  while (count > 0) *buffer++ = digits[--count];
  *buffer++ = '#';
  return buffer;
}

}  // namespace

// Takes no room, so the caller must size the buffer: 10 in base 2 gives "2#1010". A base outside 2
// to 36 leaves the prefix alone.
char* unsignedToText(char* buffer, uint64_t value, uint32_t base) {
  static constexpr char kDigits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  buffer = writeBasePrefix(buffer, base);
  if (base >= 2 && base <= 36) {
    char digits[64];
    size_t count = 0;
    // Digits come out lowest first and are copied backwards; the loop runs once for 0, giving "0".
    do {
      digits[count++] = kDigits[value % base];
      value /= base;
    } while (value != 0);
    while (count > 0) *buffer++ = digits[--count];
  }
  *buffer = '\0';
  return buffer;
}
