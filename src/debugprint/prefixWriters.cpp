// The writers that build "[component|file|line] " in front of a located print.
#include <cstring>

#include "debugprint/debugPrint.h"

namespace {

// Copies `count` bytes of `text`; the last byte of the room becomes NUL when they do not fit.
char* copyBounded(char* buffer, size_t room, const char* text, size_t count) {
  // With no room not even a NUL is written; going on would also make `room - 1` wrap around.
  if (room == 0) return buffer;
  // Equality counts as too long because the NUL needs a byte: 4 bytes in a room of 4 keep 3. The
  // answer is the NUL's place, so the next write starts over it.
  if (count >= room) {
    std::memcpy(buffer, text, room - 1);
    buffer[room - 1] = '\0';
    return buffer + room - 1;
  }
  std::memcpy(buffer, text, count);
  buffer[count] = '\0';
  return buffer + count;
}

char* fillBounded(char* buffer, size_t room, char fill, size_t count) {
  if (room == 0) return buffer;
  if (count >= room) {
    std::memset(buffer, fill, room - 1);
    buffer[room - 1] = '\0';
    return buffer + room - 1;
  }
  std::memset(buffer, fill, count);
  buffer[count] = '\0';
  return buffer + count;
}

// Decimal text of a line number, with a sign when negative.
void lineToText(char* buffer, int32_t line) {
  if (line < 0) {
    *buffer++ = '-';
    // Widened before negating, since -2147483648 has no positive int32_t counterpart.
    unsignedToText(buffer, static_cast<uint64_t>(-static_cast<int64_t>(line)), 10);
    return;
  }
  unsignedToText(buffer, static_cast<uint64_t>(line), 10);
}

}  // namespace

// Answers the position of the new NUL. Width 0 writes the text as it is; otherwise short text is
// filled on the left and long text keeps its tail. With width 6 and fill '0', "42" becomes
// "000042" and "1234567" becomes "234567".
char* cvsdbg_writeAligned(char* buffer, size_t room, const char* text, size_t width, char fill) {
  size_t length = std::strlen(text);
  if (width == 0) return copyBounded(buffer, room, text, length);
  if (length > width) return copyBounded(buffer, room, text + (length - width), width);
  char* end = fillBounded(buffer, room, fill, width - length);
  // If the fill used up the room, `end` is the last byte and 1 is left, so this adds nothing but
  // the NUL.
  return copyBounded(end, room - static_cast<size_t>(end - buffer), text, length);
}

char* cvsdbg_writeOpen(char* buffer, size_t room, const cvsdbg_Location&) {
  return cvsdbg_writeAligned(buffer, room, "[", 0, ' ');
}

char* cvsdbg_writeComponent(char* buffer, size_t room, const cvsdbg_Location&) {
  return cvsdbg_writeAligned(buffer, room, cvsdbg_componentName, cvsdbg_componentWidth, ' ');
}

char* cvsdbg_writeSeparator(char* buffer, size_t room, const cvsdbg_Location&) {
  return cvsdbg_writeAligned(buffer, room, "|", 0, ' ');
}

char* cvsdbg_writeFile(char* buffer, size_t room, const cvsdbg_Location& location) {
  // A null file becomes "", which leaves a column of spaces and keeps strlen off a null pointer.
  return cvsdbg_writeAligned(buffer, room, location.file ? location.file : "", cvsdbg_fileWidth, ' ');
}

char* cvsdbg_writeLine(char* buffer, size_t room, const cvsdbg_Location& location) {
  // The extra byte is for the minus sign that lineToText may put first.
  char text[kUnsignedTextSize + 1];
  lineToText(text, location.line);
  return cvsdbg_writeAligned(buffer, room, text, cvsdbg_lineWidth, '0');
}

char* cvsdbg_writeClose(char* buffer, size_t room, const cvsdbg_Location&) {
  return cvsdbg_writeAligned(buffer, room, "] ", 0, ' ');
}

// Entries run in table order, which is the order in the text; the null entry ends writePrefix's
// loop and must stay last.
const cvsdbg_PrefixWriter cvsdbg_prefixWriters[] = {
    &cvsdbg_writeOpen, &cvsdbg_writeComponent, &cvsdbg_writeSeparator, &cvsdbg_writeFile,
    &cvsdbg_writeSeparator, &cvsdbg_writeLine, &cvsdbg_writeClose, nullptr,
};
