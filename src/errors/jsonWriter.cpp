/*
 * Edits JSON text in place by shifting its tail right and writing a member or element into the
 * gap. An insert function computes the exact length of its output, has jsonOpenGap() make that
 * room plus a comma if needed, then fills it and returns the position after the value, where the
 * next insert can continue. The add functions wrap this in addGrowing(), which asks the hook for a
 * larger buffer and tries again. Lengths and writes must agree exactly, because nothing checks the
 * bytes once the gap is open.
 */
#include "errors/jsonWriter.h"

#include <cstdio>
#include <cstring>

namespace cverr {

namespace {

bool isClosing(char c) { return c == '}' || c == ']'; }
bool isOpening(char c) { return c == '{' || c == '['; }
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
char matchingOpen(char close) { return close == '}' ? '{' : '['; }
char matchingClose(char open) { return open == '{' ? '}' : ']'; }

// Zero bytes between the NUL at `end` and the guard; -1 when the guard is missing.
long freeRoom(const char* end) {
  const char* cursor = end + 1;
  while (*cursor == 0) ++cursor;
  return *cursor == kJsonGuard ? static_cast<long>(cursor - end - 1) : -1;
}

// Escape text for a control byte (other than the named ones) or DEL.
bool needsUnicodeEscape(unsigned char c) { return c < 32 || c == 127; }

char shortEscape(char c) {
  switch (c) {
    case '\b': return 'b';
    case '\t': return 't';
    case '\n': return 'n';
    case '\f': return 'f';
    case '\r': return 'r';
    case '"': return '"';
    case '\\': return '\\';
    default: return 0;
  }
}

// The 3 covers two quotes and the colon; a null name, as for an array element, takes no room.
size_t memberLength(const char* name) { return name ? jsonEscapedLength(name, std::strlen(name)) + 3 : 0; }

// Writes "name": (when named) and answers where the value goes.
char* writeName(char* out, const char* name) {
  if (!name) return out;
  *out++ = '"';
  out = jsonWriteEscaped(out, name, std::strlen(name));
  *out++ = '"';
  *out++ = ':';
  return out;
}

// Inserts name and a ready value text (copied unescaped).
char* insertPlain(char* position, const char* name, const char* value, size_t valueLength) {
  if (!position || !value) return nullptr;
  char* out = jsonOpenGap(position, memberLength(name) + valueLength);
  if (!out) return nullptr;
  out = writeName(out, name);
  std::memcpy(out, value, valueLength);
  return out + valueLength;
}

// Retries until the insert fits or the hook returns null, since one growth may not be enough. Each
// retry uses the relocated position, as the old one may point into a released buffer. Any null
// from the insert counts as lack of room.
template <typename Insert>
char* addGrowing(char* position, const JsonGrowHook& hook, Insert insert) {
  while (position) {
    if (char* end = insert(position)) return end;
    position = hook.grow(position);
  }
  return nullptr;
}

}  // namespace

// The position may be a closing bracket (append), an opening bracket (prepend), the spot right
// after a value, or the final NUL, where no comma is added. Adding "b":2 at the brace of {"a":1}
// has count 5 and gap 6: the brace moves six places, the comma takes its old place and the
// returned pointer is one further.
char* jsonOpenGap(char* position, size_t count) {
  if (!position) return nullptr;
  char* insertAt = position;
  bool commaBefore = false;
  bool commaAfter = false;
  const char at = *position;
  if (isClosing(at)) {
    const char* before = position - 1;
    while (isSpace(*before)) --before;
    // A finished value never ends in an opening bracket, so finding the matching one here means
    // the container is empty and needs no comma.
    commaBefore = *before != matchingOpen(at);
  } else if (isOpening(at)) {
    insertAt = position + 1;
    const char* after = insertAt;
    while (isSpace(*after)) ++after;
    commaAfter = *after != matchingClose(at);
  } else if (at != 0) {
    // The position follows a value, so the new entry takes a comma in front and whatever came next
    // keeps its own separator.
    commaBefore = true;
  }
  const size_t gap = count + (commaBefore || commaAfter ? 1 : 0);
  char* end = insertAt + std::strlen(insertAt);
  const long room = freeRoom(end);
  // Checked before anything moves, so a failed call leaves the text intact and can be repeated
  // after growing.
  if (room < 0 || gap > static_cast<size_t>(room)) return nullptr;
  // The ranges overlap, hence memmove; the extra byte carries the NUL along.
  std::memmove(insertAt + gap, insertAt, static_cast<size_t>(end - insertAt) + 1);
  if (commaBefore) {
    *insertAt = ',';
    return insertAt + 1;
  }
  if (commaAfter) insertAt[count] = ',';
  return insertAt;
}

// Must count exactly what jsonWriteEscaped() emits. The three bytes a, a quote and 0x01 count 1 +
// 2 + 6 = 9.
size_t jsonEscapedLength(const char* value, size_t length) {
  size_t escaped = 0;
  for (size_t i = 0; i < length; ++i) {
    const char c = value[i];
    if (shortEscape(c)) {
      escaped += 2;
    } else if (needsUnicodeEscape(static_cast<unsigned char>(c))) {
      escaped += 6;
    } else {
      escaped += 1;
    }
  }
  return escaped;
}

char* jsonWriteEscaped(char* out, const char* value, size_t length) {
  static const char kHex[] = "0123456789abcdef";
  for (size_t i = 0; i < length; ++i) {
    const char c = value[i];
    const unsigned char byte = static_cast<unsigned char>(c);
    if (const char escape = shortEscape(c)) {
      *out++ = '\\';
      *out++ = escape;
    } else if (needsUnicodeEscape(byte)) {
      *out++ = '\\';
      *out++ = 'u';
      *out++ = '0';
      *out++ = '0';
      *out++ = kHex[byte >> 4];
      *out++ = kHex[byte & 0xF];
    } else {
      *out++ = c;
    }
  }
  return out;
}

char* jsonInsertString(char* position, const char* name, const char* value, size_t length) {
  if (!position || !value) return nullptr;
  const size_t valueLength = jsonEscapedLength(value, length) + 2;
  char* out = jsonOpenGap(position, memberLength(name) + valueLength);
  if (!out) return nullptr;
  out = writeName(out, name);
  *out++ = '"';
  out = jsonWriteEscaped(out, value, length);
  *out++ = '"';
  return out;
}

char* jsonInsertString(char* position, const char* name, const char* value) {
  return value ? jsonInsertString(position, name, value, std::strlen(value)) : nullptr;
}

char* jsonInsertInt(char* position, const char* name, int32_t value) {
  // The longest value, -2147483648, takes 11 characters and a NUL.
  char text[16];
  const int length = std::snprintf(text, sizeof text, "%i", static_cast<int>(value));
  return insertPlain(position, name, text, static_cast<size_t>(length));
}

char* jsonInsertUInt(char* position, const char* name, uint32_t value) {
  char text[16];
  const int length = std::snprintf(text, sizeof text, "%u", static_cast<unsigned>(value));
  return insertPlain(position, name, text, static_cast<size_t>(length));
}

char* jsonInsertULong(char* position, const char* name, unsigned long value) {
  // A 64-bit maximum has 20 digits, which with the NUL fits in 24.
  char text[24];
  const int length = std::snprintf(text, sizeof text, "%lu", value);
  return insertPlain(position, name, text, static_cast<size_t>(length));
}

char* jsonInsertBool(char* position, const char* name, bool value) {
  return value ? insertPlain(position, name, "true", 4) : insertPlain(position, name, "false", 5);
}

// The text goes in unchecked, so it must already be one complete JSON value.
char* jsonInsertRaw(char* position, const char* name, const char* json) {
  return json ? insertPlain(position, name, json, std::strlen(json)) : nullptr;
}

char* jsonInsertObject(char* position, const char* name) { return insertPlain(position, name, "{}", 2); }

char* jsonInsertArray(char* position, const char* name) { return insertPlain(position, name, "[]", 2); }

char* jsonAddString(char* position, const char* name, const char* value, const JsonGrowHook& hook) {
  // The insert would also return null for a null value, and addGrowing() would take that for lack
  // of room and keep growing the buffer.
  if (!value) return nullptr;
  return addGrowing(position, hook, [&](char* at) { return jsonInsertString(at, name, value); });
}

char* jsonAddStdString(char* position, const char* name, const std::string& value, const JsonGrowHook& hook) {
  return addGrowing(position, hook,
                    [&](char* at) { return jsonInsertString(at, name, value.data(), value.size()); });
}

char* jsonAddInt(char* position, const char* name, int32_t value, const JsonGrowHook& hook) {
  return addGrowing(position, hook, [&](char* at) { return jsonInsertInt(at, name, value); });
}

char* jsonAddUInt(char* position, const char* name, uint32_t value, const JsonGrowHook& hook) {
  return addGrowing(position, hook, [&](char* at) { return jsonInsertUInt(at, name, value); });
}

char* jsonAddULong(char* position, const char* name, unsigned long value, const JsonGrowHook& hook) {
  return addGrowing(position, hook, [&](char* at) { return jsonInsertULong(at, name, value); });
}

char* jsonAddBool(char* position, const char* name, bool value, const JsonGrowHook& hook) {
  return addGrowing(position, hook, [&](char* at) { return jsonInsertBool(at, name, value); });
}

char* jsonAddRaw(char* position, const char* name, const char* json, const JsonGrowHook& hook) {
  if (!json) return nullptr;
  return addGrowing(position, hook, [&](char* at) { return jsonInsertRaw(at, name, json); });
}

char* jsonAddObject(char* position, const char* name, const JsonGrowHook& hook) {
  char* end = addGrowing(position, hook, [&](char* at) { return jsonInsertObject(at, name); });
  // Stepping back from the position after the braces lands on the closing one, so the next insert
  // goes inside the new object.
  return end ? end - 1 : nullptr;
}

char* jsonAddArray(char* position, const char* name, const JsonGrowHook& hook) {
  char* end = addGrowing(position, hook, [&](char* at) { return jsonInsertArray(at, name); });
  return end ? end - 1 : nullptr;
}

}  // namespace cverr
