// The prints: plain, located and levelled; all built in one stack buffer.
#include <cstring>

#include "debugprint/debugPrint.h"

namespace {

// Formats into `buffer` within `room` bytes; answers the text's length.
size_t formatInto(char* buffer, size_t room, const char* format, va_list arguments) {
  if (room == 0) return 0;
  // Gives "" if the formatter writes nothing.
  buffer[0] = '\0';
  cvsdbg_format.load()(buffer, room, format, arguments);
  // Ends the text even if the formatter cut it without a NUL, so strlen stays inside the room.
  buffer[room - 1] = '\0';
  return std::strlen(buffer);
}

char* writePrefix(char* buffer, char* end, const cvsdbg_Location& location) {
  char* cursor = buffer;
  for (const cvsdbg_PrefixWriter* writer = cvsdbg_prefixWriters; *writer != nullptr; ++writer) {
    // Each writer starts on the NUL left by the one before. Once the buffer is full the remaining
    // room is 1, and later writers just rewrite that NUL.
    cursor = (*writer)(cursor, static_cast<size_t>(end - cursor), location);
  }
  return cursor;
}

}  // namespace

void cvsdbg_vprintf(const char* format, va_list arguments) {
  char buffer[cvsdbg_bufferSize];
  formatInto(buffer, sizeof buffer, format, arguments);
  cvsdbg_output.load()(buffer);
}

void cvsdbg_printf(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  cvsdbg_vprintf(format, arguments);
  va_end(arguments);
}

void cvsdbg_vprintfAt(const cvsdbg_Location& location, const char* format, va_list arguments) {
  char buffer[cvsdbg_bufferSize];
  char* const last = buffer + cvsdbg_bufferSize - 1;  // the NUL's place
  char* text = writePrefix(buffer, buffer + cvsdbg_bufferSize, location);
  // The prefix ends at `last` at the furthest, so the formatter gets at least one byte for its
  // NUL.
  char* textEnd = text + formatInto(text, static_cast<size_t>(last + 1 - text), format, arguments);

  // Cut the message, never the suffix, so a long line still ends as it should.
  const char* suffix = location.suffix ? location.suffix : "";
  size_t suffixLength = std::strlen(suffix);
  // A suffix larger than the whole buffer is itself cut, which keeps `last - suffixLength` from
  // falling before the buffer.
  if (suffixLength > static_cast<size_t>(last - buffer)) suffixLength = static_cast<size_t>(last - buffer);
  if (suffixLength > static_cast<size_t>(last - textEnd)) {
    // With `last` at offset 15, a message ending at 14 and a 2-byte suffix, the suffix starts at
    // 13 and replaces the message's final byte.
    textEnd = last - suffixLength;
  }
  std::memcpy(textEnd, suffix, suffixLength);
  textEnd[suffixLength] = '\0';
  cvsdbg_output.load()(buffer);
}

void cvsdbg_printfAt(const cvsdbg_Location& location, const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  cvsdbg_vprintfAt(location, format, arguments);
  va_end(arguments);
}

void cvsdbg_log(int32_t level, const cvsdbg_Location& location, const char* format, ...) {
  // Tested before any formatting, so a dropped message costs little; a level equal to the
  // threshold is printed.
  if (level < cvsdbg_levelThreshold) return;
  va_list arguments;
  va_start(arguments, format);
  cvsdbg_vprintfAt(location, format, arguments);
  va_end(arguments);
}
