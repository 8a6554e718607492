// The validating scanner: one recursive descent with a depth bound.
#include "errors/jsonScanner.h"

#include <cstring>

namespace cverr {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isHex(char c) { return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// Answers null so that a scanner can return the failure directly. Callers pass that null up
// without touching `info`, which keeps the innermost error and its position.
const char* fail(JsonValueInfo& info, const char* position, int32_t error) {
  info.kind = kJsonKindError;
  info.errorPosition = position;
  info.error = error;
  return nullptr;
}

// Expects `text` on the opening quote. Escapes are checked but not decoded, so the reported start
// and length cover the raw characters between the quotes.
const char* scanString(const char* text, JsonValueInfo& info) {
  const char* cursor = text + 1;
  for (;;) {
    // Unsigned, because bytes of 128 and above would be negative in a signed char and fail the
    // control character test.
    const unsigned char c = static_cast<unsigned char>(*cursor);
    if (c == '"') break;
    // The NUL is below 32 too, so an unclosed string stops here instead of running past the text.
    if (c < 32) return fail(info, cursor, kJsonErrorBadString);
    if (c == '\\') {
      const char escape = cursor[1];
      // Must come before the strchr below, which would find the NUL as the end of its own list and
      // accept it.
      if (escape == 0) return fail(info, cursor + 1, kJsonErrorBadString);
      if (escape == 'u') {
        for (int i = 2; i < 6; ++i) {
          if (!isHex(cursor[i])) return fail(info, cursor, kJsonErrorBadEscape);
        }
        cursor += 6;
        continue;
      }
      if (!std::strchr("\"\\/bfnrt", escape)) return fail(info, cursor, kJsonErrorBadEscape);
      cursor += 2;
      continue;
    }
    ++cursor;
  }
  info.kind = kJsonKindString;
  info.start = text + 1;
  info.length = static_cast<size_t>(cursor - text - 1);
  return cursor + 1;
}

const char* skipDigits(const char* cursor) {
  while (isDigit(*cursor)) ++cursor;
  return cursor;
}

// A failed number is reported at its start, where the string scanner's error
// (tried first) wins the tie.
const char* scanNumber(const char* text, JsonValueInfo& info) {
  const char* cursor = text;
  if (*cursor == '-') ++cursor;
  if (!isDigit(*cursor)) return fail(info, text, kJsonErrorBadString);
  cursor = skipDigits(cursor);
  bool hasFraction = false;
  if (*cursor == '.') {
    // A point needs a digit after it, so "1." fails.
    if (!isDigit(cursor[1])) return fail(info, text, kJsonErrorBadString);
    cursor = skipDigits(cursor + 1);
    hasFraction = true;
  }
  if (*cursor == 'e' || *cursor == 'E') {
    ++cursor;
    if (*cursor == '+' || *cursor == '-') ++cursor;
    if (!isDigit(*cursor)) return fail(info, text, kJsonErrorBadString);
    cursor = skipDigits(cursor);
    // An exponent counts as a fraction even in "1e3": the integer reader would stop at the 'e', so
    // such numbers are read as doubles.
    hasFraction = true;
  }
  info.kind = kJsonKindNumber;
  info.start = text;
  info.length = static_cast<size_t>(cursor - text);
  info.hasFraction = hasFraction;
  return cursor;
}

// Compares the word alone and leaves what follows to the caller: in [truex] the x is then reported
// as a missing comma.
const char* scanWord(const char* text, JsonValueInfo& info, const char* word, int32_t kind, bool value) {
  const size_t length = std::strlen(word);
  if (std::strncmp(text, word, length) != 0) return fail(info, text, kJsonErrorBadString);
  info.kind = kind;
  info.boolean = value;
  return text + length;
}

const char* scanAny(const char* text, JsonValueInfo& info, int depth, bool shallow);

// Elements or members separated by commas up to `close`.
template <typename ScanItem>
const char* scanContainer(const char* open, JsonValueInfo& info, char close, int32_t badError, int depth,
                          ScanItem scanItem) {
  // The outermost container has depth 0, so 128 nested levels pass and the 129th fails.
  if (depth >= kJsonMaxDepth) return fail(info, open, badError);
  const char* cursor = jsonSkipSpace(open + 1);
  if (*cursor == close) return cursor + 1;
  for (;;) {
    if (*cursor == 0) return fail(info, cursor, badError);
    cursor = scanItem(cursor);
    // The item's scan has already put its error in `info`.
    if (!cursor) return nullptr;
    cursor = jsonSkipSpace(cursor);
    if (*cursor == close) return cursor + 1;
    // Text that ends early gets the container's own error; without this test it would be reported
    // as a missing comma.
    if (*cursor == 0) return fail(info, cursor, badError);
    if (*cursor != ',') return fail(info, cursor, kJsonErrorMissingComma);
    cursor = jsonSkipSpace(cursor + 1);
    // Reached after a comma, so "[]" is accepted above while "[1,]" fails here.
    if (*cursor == close) return fail(info, cursor, kJsonErrorCommaBeforeClose);
  }
}

// Answers the start of the member's value. The name is copied from `info` to `key` because
// scanning the value resets `info`.
const char* scanMemberName(const char* text, JsonValueInfo& info, JsonRawText& key) {
  if (*text != '"') return fail(info, text, kJsonErrorBadObject);
  const char* end = scanString(text, info);
  if (!end) return nullptr;
  key.start = info.start;
  key.length = info.length;
  end = jsonSkipSpace(end);
  if (*end != ':') return fail(info, end, kJsonErrorMissingColon);
  return jsonSkipSpace(end + 1);
}

const char* scanObject(const char* text, JsonValueInfo& info, int depth) {
  const char* end = scanContainer(text, info, '}', kJsonErrorBadObject, depth, [&](const char* member) {
    JsonRawText key;
    const char* value = scanMemberName(member, info, key);
    return value ? scanAny(value, info, depth + 1, false) : nullptr;
  });
  if (!end) return nullptr;
  // The members were scanned into this same `info`, so what the last one left must be cleared
  // before the object is described.
  info = JsonValueInfo{};
  info.kind = kJsonKindObject;
  info.bracket = text;
  return end;
}

const char* scanArray(const char* text, JsonValueInfo& info, int depth) {
  const char* end = scanContainer(text, info, ']', kJsonErrorBadArray, depth,
                                  [&](const char* element) { return scanAny(element, info, depth + 1, false); });
  if (!end) return nullptr;
  info = JsonValueInfo{};
  info.kind = kJsonKindArray;
  info.bracket = text;
  return end;
}

// Dispatches on the first character after white space. `shallow` affects this level alone, as
// containers scan their items with it off.
const char* scanAny(const char* text, JsonValueInfo& info, int depth, bool shallow) {
  text = jsonSkipSpace(text);
  // Clears what an earlier scan left, so a success does not carry an old error.
  info = JsonValueInfo{};
  switch (*text) {
    case 0: return fail(info, text, kJsonErrorNoText);
    case '"': return scanString(text, info);
    case '{':
      if (!shallow) return scanObject(text, info, depth);
      info.kind = kJsonKindObject;
      info.bracket = text;
      return text;
    case '[':
      if (!shallow) return scanArray(text, info, depth);
      info.kind = kJsonKindArray;
      info.bracket = text;
      return text;
    case 't': return scanWord(text, info, "true", kJsonKindBoolean, true);
    case 'f': return scanWord(text, info, "false", kJsonKindBoolean, false);
    case 'n': return scanWord(text, info, "null", kJsonKindNull, false);
    // Whatever matches no other case ends up here, so a stray letter fails as a number at its own
    // position.
    default: return scanNumber(text, info);
  }
}

}  // namespace

const char* jsonSkipSpace(const char* text) {
  while (jsonIsSpace(*text)) ++text;
  return text;
}

// Text after the value is not looked at: "{} x" succeeds, and the caller must check the rest if it
// matters.
const char* jsonScanValue(const char* text, JsonValueInfo& info) {
  if (!text) return fail(info = JsonValueInfo{}, text, kJsonErrorNoText);
  return scanAny(text, info, 0, false);
}

const char* jsonScanValueShallow(const char* text, JsonValueInfo& info) {
  if (!text) return fail(info = JsonValueInfo{}, text, kJsonErrorNoText);
  return scanAny(text, info, 0, true);
}

// The value is located but not scanned. To go on, the caller scans it and hands the position after
// it to jsonNextMember. Null means an error, while a non-null answer with `found` false means an
// empty object.
const char* jsonFirstMember(const char* object, JsonRawText& key, bool& found, JsonValueInfo* error) {
  found = false;
  JsonValueInfo local;
  // A local record takes the error when the caller wants none, so the code below needs no null
  // tests.
  JsonValueInfo& info = error ? *error : local;
  info = JsonValueInfo{};
  if (!object) return fail(info, object, kJsonErrorNoText);
  const char* cursor = jsonSkipSpace(object);
  if (*cursor != '{') return fail(info, cursor, kJsonErrorBadObject);
  cursor = jsonSkipSpace(cursor + 1);
  if (*cursor == '}') return cursor + 1;
  const char* value = scanMemberName(cursor, info, key);
  if (value) found = true;
  return value;
}

// `afterValue` must be the position behind the previous value, as jsonScanValue answers it;
// passing the value itself fails as a missing comma.
const char* jsonNextMember(const char* afterValue, JsonRawText& key, bool& found, JsonValueInfo* error) {
  found = false;
  JsonValueInfo local;
  JsonValueInfo& info = error ? *error : local;
  info = JsonValueInfo{};
  if (!afterValue) return fail(info, afterValue, kJsonErrorNoText);
  const char* cursor = jsonSkipSpace(afterValue);
  if (*cursor == '}') return cursor + 1;
  if (*cursor != ',') return fail(info, cursor, kJsonErrorMissingComma);
  cursor = jsonSkipSpace(cursor + 1);
  if (*cursor == '}') return fail(info, cursor, kJsonErrorCommaBeforeClose);
  const char* value = scanMemberName(cursor, info, key);
  if (value) found = true;
  return value;
}

// Walks the members in order, so the first of duplicate names wins. The matching value is answered
// unscanned and may still be malformed.
const char* jsonFindMember(const char* object, const char* name) {
  JsonRawText key;
  bool found = false;
  const char* value = jsonFirstMember(object, key, found);
  while (value && found) {
    if (jsonKeyEquals(name, key.start, key.length)) return value;
    JsonValueInfo info;
    // A full scan is needed to find where the value ends; a shallow one would stop on an opening
    // bracket. A malformed value ends the search even if the name comes later.
    const char* after = jsonScanValue(value, info);
    if (!after) return nullptr;
    value = jsonNextMember(after, key, found);
  }
  return nullptr;
}

// An empty array also gives null. The element is not scanned, so the caller finds its end before
// calling jsonNextElement.
const char* jsonFirstElement(const char* array) {
  if (!array) return nullptr;
  const char* cursor = jsonSkipSpace(array);
  if (*cursor != '[') return nullptr;
  cursor = jsonSkipSpace(cursor + 1);
  return *cursor == ']' || *cursor == 0 ? nullptr : cursor;
}

const char* jsonNextElement(const char* afterElement) {
  if (!afterElement) return nullptr;
  const char* cursor = jsonSkipSpace(afterElement);
  if (*cursor != ',') return nullptr;
  cursor = jsonSkipSpace(cursor + 1);
  // A comma followed by the closing bracket ends the iteration like a normal end, with no error
  // reported.
  return *cursor == ']' || *cursor == 0 ? nullptr : cursor;
}

const char* jsonContainerEnd(const char* text) {
  // White space is not skipped: `text` must point at the bracket itself.
  if (!text || (*text != '{' && *text != '[')) return nullptr;
  JsonValueInfo info;
  const char* end = jsonScanValue(text, info);
  return end ? end - 1 : nullptr;
}

// The answer points into the JSON text, still escaped and followed by the closing quote rather
// than a NUL, so the caller needs `rawLength` to know where it stops.
const char* jsonGetString(const char* value, const char* fallback, size_t* rawLength, const char** end) {
  JsonValueInfo info;
  // Shallow, so a container is turned down at its bracket without being walked; strings are
  // scanned in full either way.
  const char* after = value ? jsonScanValueShallow(value, info) : nullptr;
  if (after && info.kind == kJsonKindString) {
    if (rawLength) *rawLength = info.length;
    if (end) *end = after;
    return info.start;
  }
  if (rawLength) *rawLength = fallback ? std::strlen(fallback) : 0;
  if (end) *end = nullptr;
  return fallback;
}

// Fractions are cut toward zero, so 2.9 gives 2, while 3000000000 does not fit and gives
// `fallback`. A null `end` tells the caller that the fallback was used.
int32_t jsonGetInt(const char* value, int32_t fallback, const char** end) {
  JsonValueInfo info;
  const char* after = value ? jsonScanValueShallow(value, info) : nullptr;
  int32_t number = 0;
  if (after && info.kind == kJsonKindNumber && jsonNumberToInt32(info, number)) {
    if (end) *end = after;
    return number;
  }
  if (end) *end = nullptr;
  return fallback;
}

}  // namespace cverr
