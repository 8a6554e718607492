// Validates and navigates a JSON text in place, without building a tree.
#pragma once

#include <cstddef>
#include <cstdint>

namespace cverr {

enum JsonKind : int32_t {
  kJsonKindError = 0,
  kJsonKindNull = 1,
  kJsonKindBoolean = 2,
  kJsonKindNumber = 3,
  kJsonKindString = 4,
  kJsonKindArray = 5,
  kJsonKindObject = 6,
};

enum JsonError : int32_t {
  kJsonErrorNone = 0,
  kJsonErrorNoText = 1,
  kJsonErrorBadString = 2,
  kJsonErrorBadObject = 3,  // also an object nested deeper than kJsonMaxDepth
  kJsonErrorBadArray = 4,   // also an array nested deeper than kJsonMaxDepth
  kJsonErrorMissingColon = 5,
  kJsonErrorMissingComma = 6,
  kJsonErrorBadEscape = 7,
  kJsonErrorCommaBeforeClose = 8,
};

// Containers nested deeper than this are rejected, so hostile text cannot
// exhaust the stack.
constexpr int kJsonMaxDepth = 128;

struct JsonValueInfo {
  int32_t kind = kJsonKindError;
  // string: its raw (still escaped) characters after the quote; number: its text.
  const char* start = nullptr;
  size_t length = 0;
  bool hasFraction = false;  // number with a fraction or an exponent
  bool boolean = false;
  const char* bracket = nullptr;  // array or object: the opening bracket
  const char* errorPosition = nullptr;
  int32_t error = kJsonErrorNone;
};

// A raw (still escaped) piece of text, such as a member name.
struct JsonRawText {
  const char* start = nullptr;
  size_t length = 0;
};

inline bool jsonIsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
const char* jsonSkipSpace(const char* text);

// Scans one value after white space; answers the position after it, or null
// with the error in `info`.
const char* jsonScanValue(const char* text, JsonValueInfo& info);
// The same, but an object or array is taken on its opening bracket alone
// (answering that bracket).
const char* jsonScanValueShallow(const char* text, JsonValueInfo& info);

// The value of the first member called `name`, or null.
const char* jsonFindMember(const char* object, const char* name);

// A string value's raw start and length; otherwise `fallback` and its length,
// and `end` null.
const char* jsonGetString(const char* value, const char* fallback, size_t* rawLength, const char** end);
// A number value read as i32; otherwise, or when it does not fit, `fallback`.
int32_t jsonGetInt(const char* value, int32_t fallback, const char** end);

// Read a scanned number; false when it is not a number or out of range.
bool jsonNumberToInt32(const JsonValueInfo& number, int32_t& out);
bool jsonNumberToUInt32(const JsonValueInfo& number, uint32_t& out);

// Member iteration: each answers the position of the member's value with
// `found` true, or the position after the closing brace with `found` false,
// or null on malformed text (details in `error` when given).
const char* jsonFirstMember(const char* object, JsonRawText& key, bool& found, JsonValueInfo* error = nullptr);
const char* jsonNextMember(const char* afterValue, JsonRawText& key, bool& found, JsonValueInfo* error = nullptr);

// Element iteration: the first or next element, null at the end or when the
// text is not an array.
const char* jsonFirstElement(const char* array);
const char* jsonNextElement(const char* afterElement);

// The closing bracket of the container `text` starts with, or null.
const char* jsonContainerEnd(const char* text);
inline char* jsonContainerEnd(char* text) {
  return const_cast<char*>(jsonContainerEnd(static_cast<const char*>(text)));
}

// Yields the unescaped bytes of a raw string one at a time; 0 at the end or at
// a bad escape.
class JsonUnescaper {
 public:
  JsonUnescaper(const char* raw, size_t length) : cursor_(raw), end_(raw + length) {}
  char next();
  // Whether the raw text was used up.
  bool atEnd() const { return !stopped_ && pendingCount_ == 0 && cursor_ == end_; }

 private:
  bool decodeEscape();
  bool readCodeUnit(uint32_t& unit);

  const char* cursor_;
  const char* end_;
  char pending_[4] = {};
  int pendingCount_ = 0;
  int pendingIndex_ = 0;
  bool stopped_ = false;
};

// Writes the unescaped bytes and a NUL into `buffer` (room for length + 1);
// answers the NUL's position, or null when decoding stopped early.
char* jsonUnescapeTo(const char* raw, size_t length, char* buffer);
bool jsonKeyEquals(const char* name, const char* raw, size_t length);

}  // namespace cverr
