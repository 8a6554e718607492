// Default hooks and their global settings.
#include <cstdio>

#include "debugprint/debugPrint.h"

void cvsdbg_writeStderr(const char* line) { std::fputs(line, stderr); }

int cvsdbg_defaultFormat(char* buffer, size_t room, const char* format, va_list arguments) {
  return std::vsnprintf(buffer, room, format, arguments);
}

// The only caller reports an over-long name and handles it itself, so the
// report already printed is all there is to do.
void cvsdbg_defaultAssertHandler(const cvsdbg_Location&, const char*) {}

std::atomic<cvsdbg_OutputHook> cvsdbg_output{&cvsdbg_writeStderr};
std::atomic<cvsdbg_FormatHook> cvsdbg_format{&cvsdbg_defaultFormat};
std::atomic<cvsdbg_AssertHook> cvsdbg_assertHandler{&cvsdbg_defaultAssertHandler};
