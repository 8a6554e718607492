/*
 * Sends trace text to the debug print, whose buffer cuts each call's output at 511 characters.
 */
#include <cstring>

#include "debugprint/debugPrint.h"
#include "debugprint/traceDestination.h"

namespace nCVMALENOOSTRAU_24_0 {
namespace nCVBREMO000 {

tConsoleTraceDestination& tConsoleTraceDestination::instance() {
  static tConsoleTraceDestination destination;
  return destination;
}

// Passed as an argument, not as the format, so percent signs in the text print as they are.
void tConsoleTraceDestination::writeString(const char* text) { cvsdbg_printf("%s", text); }

// The data need not end in a NUL, so the precision bounds what is read.
void tConsoleTraceDestination::writeBuffer(const char* data, size_t length) {
  // A length of 12 builds the format "%.12s". Output also stops at a NUL inside the data.
  char format[kUnsignedTextSize + 4] = "%.";
  char* end = unsignedToText(format + 2, length, 10);
  end[0] = 's';
  end[1] = '\0';
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
  cvsdbg_printf(format, data);
#pragma GCC diagnostic pop
}

void tConsoleTraceDestination::getDestinationOption(char* buffer, size_t room, size_t* length) {
  size_t optionLength = std::strlen(kDestinationOption);
  // The full length is reported even when the copy is cut or there is no buffer.
  if (length != nullptr) *length = optionLength;
  if (buffer == nullptr || room == 0) return;
  // Room for 4 bytes takes three characters of a longer option and a NUL.
  if (optionLength >= room) {
    std::memcpy(buffer, kDestinationOption, room - 1);
    buffer[room - 1] = '\0';
    return;
  }
  std::memcpy(buffer, kDestinationOption, optionLength + 1);
}

}  // namespace nCVBREMO000
}  // namespace nCVMALENOOSTRAU_24_0
