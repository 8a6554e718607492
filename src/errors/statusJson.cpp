// The report-buffer operations of Status.
#include <cstring>

#include "errors/jsonScanner.h"
#include "errors/status.h"

namespace cverr {

namespace {
// reserveJson adds two bytes to a request, so this limit brings the sum to 0x7FFFFFFF at most and
// n + 2 cannot wrap in uint32_t.
constexpr size_t kMaxReserve = 0x7FFFFFFD;
}

// n is measured against the whole buffer, not the room left after the present text. The result
// points at the end of the JSON container as it stands after a possible move, so positions taken
// earlier must be dropped.
char* Status::reserveJson(uint32_t n) {
  if (n > kMaxReserve) return nullptr;
  if (capacity < n + 2) {
    if (!reallocate || !reallocate(this, n + 2)) return nullptr;
  }
  if (!json) return nullptr;
  return const_cast<char*>(jsonContainerEnd(json));
}

char* Status::setJson(const char* text) {
  const char* source = text ? text : "{}";
  const size_t length = std::strlen(source);
  if (length > kMaxReserve) return nullptr;
  // The text is already in place, so nothing is copied; for "{}" the result is json + 1, its last
  // character.
  if (source == json) return length ? json + length - 1 : json;
  if (capacity < length + 2) {
    if (!reallocate || !reallocate(this, static_cast<uint32_t>(length + 2))) return nullptr;
  }
  if (!json) return nullptr;
  return jsonInitBuffer(json, capacity, source);
}

// Roughly doubles the buffer: capacity 64 gives wanted 124, and reserveJson then asks for 126
// bytes. A capacity below 2 wraps the 64-bit sum to a huge value, which the limit rejects.
char* Status::growJson(char* position) {
  if (!position || !json) return nullptr;
  // Kept as an offset because reallocation may move json and leave position dangling.
  const size_t offset = static_cast<size_t>(position - json);
  const uint64_t wanted = 2ull * capacity - 4;
  if (wanted > kMaxReserve) return nullptr;
  if (!reserveJson(static_cast<uint32_t>(wanted))) return nullptr;
  return json + offset;
}

char* growStatusJson(char* position, void* context) {
  return static_cast<Status*>(context)->growJson(position);
}

char* Status::addStringMember(char* position, const char* name, const char* value) {
  return jsonAddString(position, name, value, growHook());
}

char* Status::addSourceLocation(char* position, const SourceLocation& location) {
  const JsonGrowHook hook = growHook();
  position = jsonAddString(position, "file", location.file ? location.file : "", hook);
  position = jsonAddInt(position, "line", location.line, hook);
  if (location.component) position = jsonAddString(position, "component", location.component, hook);
  return position;
}

// The result tells whether the code was taken; a report that fails afterwards shows in jsonOk
// alone. When the code is refused, the old report stays and jsonOk is true.
bool Status::setCodeWithLocation(int32_t newCode, const SourceLocation& location, bool* jsonOk) {
  if (jsonOk) *jsonOk = true;
  if (!setCode(newCode)) return false;
  char* position = setJson("{}") ? reserveJson(2) : nullptr;
  position = addStringMember(position, "error_constant", location.errorConstant ? location.errorConstant : "");
  position = addSourceLocation(position, location);
  if (!position && jsonOk) *jsonOk = false;
  return true;
}

}  // namespace cverr
