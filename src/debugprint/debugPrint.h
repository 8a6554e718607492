// Diagnostic print to standard error with replaceable hooks: plain prints,
// prints behind a bracketed "[component|file|line] " prefix, a levelled log
// and assertion reports. Printing never fails visibly; long text is cut.
#pragma once

#include <atomic>
#include <cstdarg>
#include <cstddef>
#include <cstdint>

// One static record per call site.
struct cvsdbg_Location {
  const char* file;
  int32_t line;
  const char* suffix;  // appended after the message ("\n" at every call site)
};

using cvsdbg_OutputHook = void (*)(const char* line);
using cvsdbg_FormatHook = int (*)(char* buffer, size_t room, const char* format, va_list arguments);
using cvsdbg_AssertHook = void (*)(const cvsdbg_Location& location, const char* text);
// Writes at `buffer` within `room` bytes (NUL included); answers the new end.
using cvsdbg_PrefixWriter = char* (*)(char* buffer, size_t room, const cvsdbg_Location& location);

// Every print is built in a buffer of this size on the stack: 511 characters and a NUL.
constexpr size_t cvsdbg_bufferSize = 512;
constexpr size_t cvsdbg_componentWidth = 10;
constexpr size_t cvsdbg_fileWidth = 32;
constexpr size_t cvsdbg_lineWidth = 4;
constexpr int32_t cvsdbg_levelThreshold = 0x1000;
constexpr const char* cvsdbg_componentName = "cvmalenoostrau";

// The hooks are atomic so that a test may swap them while other threads print.
extern std::atomic<cvsdbg_OutputHook> cvsdbg_output;
extern std::atomic<cvsdbg_FormatHook> cvsdbg_format;
extern std::atomic<cvsdbg_AssertHook> cvsdbg_assertHandler;
// Null-terminated, run in order to build the prefix.
extern const cvsdbg_PrefixWriter cvsdbg_prefixWriters[];

void cvsdbg_writeStderr(const char* line);
int cvsdbg_defaultFormat(char* buffer, size_t room, const char* format, va_list arguments);
void cvsdbg_defaultAssertHandler(const cvsdbg_Location& location, const char* text);

void cvsdbg_vprintf(const char* format, va_list arguments);
void cvsdbg_printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
void cvsdbg_vprintfAt(const cvsdbg_Location& location, const char* format, va_list arguments);
void cvsdbg_printfAt(const cvsdbg_Location& location, const char* format, ...)
    __attribute__((format(printf, 2, 3)));
// Prints as cvsdbg_printfAt when `level` reaches the threshold.
void cvsdbg_log(int32_t level, const cvsdbg_Location& location, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
// Reports a failed assertion and calls the assertion hook; does not stop.
void cvsdbg_assertionFailed(const cvsdbg_Location& location, const char* text);

// Copies `text` in `width` columns: right-aligned behind `fill`, or its last
// `width` characters when longer; width 0 copies it whole. Bounded by `room`.
char* cvsdbg_writeAligned(char* buffer, size_t room, const char* text, size_t width, char fill);
char* cvsdbg_writeOpen(char* buffer, size_t room, const cvsdbg_Location& location);
char* cvsdbg_writeComponent(char* buffer, size_t room, const cvsdbg_Location& location);
char* cvsdbg_writeSeparator(char* buffer, size_t room, const cvsdbg_Location& location);
char* cvsdbg_writeFile(char* buffer, size_t room, const cvsdbg_Location& location);
char* cvsdbg_writeLine(char* buffer, size_t room, const cvsdbg_Location& location);
char* cvsdbg_writeClose(char* buffer, size_t room, const cvsdbg_Location& location);

// Room that unsignedToText needs at most: "2#", 64 binary digits and a NUL.
constexpr size_t kUnsignedTextSize = 68;
// Upper-case digits; base 16 behind "0x", base 10 bare, others behind "<base>#".
// Bases outside 2..36 give the prefix only. Answers the terminating NUL.
char* unsignedToText(char* buffer, uint64_t value, uint32_t base);

#define CVSDBG_LOCATION()                                                          \
  ([]() -> const ::cvsdbg_Location& {                                              \
    static constexpr ::cvsdbg_Location kLocation{__FILE__, __LINE__, "\n"};         \
    return kLocation;                                                              \
  }())

#define CVSDBG_PRINTF_AT(...) ::cvsdbg_printfAt(CVSDBG_LOCATION(), __VA_ARGS__)
#define CVSDBG_LOG(level, ...) ::cvsdbg_log((level), CVSDBG_LOCATION(), __VA_ARGS__)
// Evaluates to the condition; a false one is reported with the text "ASSERT(<condition>)".
#define CVSDBG_ASSERT(condition) \
  ((condition) ? true : (::cvsdbg_assertionFailed(CVSDBG_LOCATION(), "ASSERT(" #condition ")"), false))
