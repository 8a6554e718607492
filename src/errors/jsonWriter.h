// Writes small JSON texts in place inside a buffer that ends in the guard byte
// 'J'; the free room is the run of zero bytes between the text's NUL and the guard.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace cverr {

constexpr char kJsonGuard = 'J';

// Enlarges the buffer a writer works in and answers the same position inside
// the grown buffer, or null when it cannot grow.
struct JsonGrowHook {
  char* (*function)(char* position, void* context) = nullptr;
  void* context = nullptr;

  char* grow(char* position) const { return function ? function(position, context) : nullptr; }
};

// Lays `text` (null keeps the current one) into `buffer` under the invariant;
// answers the text's last character, or null when it does not fit.
char* jsonInitBuffer(char* buffer, size_t size, const char* text);

// Makes room for `count` characters at `position` (with a comma where the
// container needs one) and answers where they go; null when there is no room.
char* jsonOpenGap(char* position, size_t count);

size_t jsonEscapedLength(const char* value, size_t length);
// Writes the escaped form of `value` and answers the end of what it wrote.
char* jsonWriteEscaped(char* out, const char* value, size_t length);

// Each writes "name":value (`name` null: an array element) and answers the
// position right after the value, or null when it does not fit.
char* jsonInsertString(char* position, const char* name, const char* value);
char* jsonInsertString(char* position, const char* name, const char* value, size_t length);
char* jsonInsertInt(char* position, const char* name, int32_t value);
char* jsonInsertUInt(char* position, const char* name, uint32_t value);
char* jsonInsertULong(char* position, const char* name, unsigned long value);
char* jsonInsertBool(char* position, const char* name, bool value);
char* jsonInsertRaw(char* position, const char* name, const char* json);
// These answer the position after the brackets.
char* jsonInsertObject(char* position, const char* name);
char* jsonInsertArray(char* position, const char* name);

// Growing forms: on no room the hook grows the buffer and the write is retried.
char* jsonAddString(char* position, const char* name, const char* value, const JsonGrowHook& hook);
char* jsonAddStdString(char* position, const char* name, const std::string& value, const JsonGrowHook& hook);
char* jsonAddInt(char* position, const char* name, int32_t value, const JsonGrowHook& hook);
char* jsonAddUInt(char* position, const char* name, uint32_t value, const JsonGrowHook& hook);
char* jsonAddULong(char* position, const char* name, unsigned long value, const JsonGrowHook& hook);
char* jsonAddBool(char* position, const char* name, bool value, const JsonGrowHook& hook);
char* jsonAddRaw(char* position, const char* name, const char* json, const JsonGrowHook& hook);
// These answer the new container's closing bracket: the insertion point inside it.
char* jsonAddObject(char* position, const char* name, const JsonGrowHook& hook);
char* jsonAddArray(char* position, const char* name, const JsonGrowHook& hook);

// From a container's closing bracket to the parent's insertion point.
inline char* jsonLeave(char* position) { return position ? position + 1 : nullptr; }

}  // namespace cverr
