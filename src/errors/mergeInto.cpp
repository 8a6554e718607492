// Copies a report's code and location into a host status record.
#include <algorithm>

#include "errors/jsonScanner.h"
#include "errors/status.h"

namespace cverr {

namespace {

constexpr size_t kComponentRaw = nCVBREMOS100::tStatus::kComponentLength;
constexpr size_t kFileRaw = nCVBREMOS100::tStatus::kFileLength;

// The unescaped bytes of a raw piece (as far as they decode) into `out`.
template <size_t N>
void unescapeInto(const char* raw, size_t length, char (&out)[N]) {
  static_assert(N > 0);
  JsonUnescaper unescaper(raw, std::min(length, N - 1));
  size_t count = 0;
  while (count < N - 1) {
    const char c = unescaper.next();
    if (!c) break;
    out[count++] = c;
  }
  out[count] = 0;
}

// Raw start and length of a string member, or false.
bool rawStringMember(const char* root, const char* name, const char*& start, size_t& length) {
  const char* value = jsonFindMember(root, name);
  const char* end = nullptr;
  start = value ? jsonGetString(value, nullptr, &length, &end) : nullptr;
  return start && end;
}

}  // namespace

bool Status::mergeInto(nCVBREMOS100::tStatus& target) const {
  if (code == 0 || target.isFail()) return true;
  char component[kComponentRaw + 1] = {};
  char file[kFileRaw + 1] = {};
  int32_t line = 0;
  if (json) {
    const char* raw = nullptr;
    size_t length = 0;
    if (rawStringMember(json, "component", raw, length)) unescapeInto(raw, std::min(length, kComponentRaw), component);
    if (rawStringMember(json, "file", raw, length)) {
      // Keep the tail: drop what lies before the last 100 raw characters and any
      // backslashes left at the cut.
      const char* end = raw + length;
      if (length > kFileRaw) raw = end - kFileRaw;
      while (raw < end && *raw == '\\' && length > kFileRaw) ++raw;
      unescapeInto(raw, static_cast<size_t>(end - raw), file);
    }
    if (const char* value = jsonFindMember(json, "line")) line = jsonGetInt(value, 0, nullptr);
  }
  target.setCode(code, component, file, static_cast<uint64_t>(static_cast<int64_t>(line)));
  return true;
}

}  // namespace cverr
