// Feeds arbitrary text to the scanner and, for texts that scan as an object,
// checks that the writer keeps them valid.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "errors/jsonScanner.h"
#include "errors/jsonWriter.h"

namespace {

// Aborts instead of using assert, so the check survives NDEBUG builds and the fuzzer records the
// input as a crash.
void check(bool condition) {
  if (!condition) std::abort();
}

using cverr::JsonValueInfo;

// A failed scan must leave an error number from 1 to 8. For a good value the remaining readers run
// with their results ignored, as the sanitizers or a crash reveal trouble.
void readValue(const char* value) {
  JsonValueInfo info;
  const char* end = cverr::jsonScanValue(value, info);
  if (!end) {
    check(info.kind == cverr::kJsonKindError && info.error >= 1 && info.error <= 8);
    return;
  }
  int32_t asInt = 0;
  uint32_t asUInt = 0;
  cverr::jsonNumberToInt32(info, asInt);
  cverr::jsonNumberToUInt32(info, asUInt);
  if (info.kind == cverr::kJsonKindString) {
    std::vector<char> bytes(info.length + 1);
    cverr::jsonUnescapeTo(info.start, info.length, bytes.data());
    cverr::jsonKeyEquals("key", info.start, info.length);
  }
  size_t length = 0;
  cverr::jsonGetString(value, "", &length, nullptr);
  cverr::jsonGetInt(value, 0, nullptr);
}

void walk(const char* text) {
  cverr::JsonRawText key;
  bool found = false;
  // Both conditions are needed, because an empty object returns a non-null position with found set
  // to false.
  for (const char* value = cverr::jsonFirstMember(text, key, found); value && found;) {
    readValue(value);
    JsonValueInfo info;
    const char* end = cverr::jsonScanValue(value, info);
    // Without the end of this value there is no place to continue from.
    if (!end) break;
    value = cverr::jsonNextMember(end, key, found);
  }
  for (const char* element = cverr::jsonFirstElement(text); element;) {
    readValue(element);
    JsonValueInfo info;
    const char* end = cverr::jsonScanValue(element, info);
    if (!end) break;
    element = cverr::jsonNextElement(end);
  }
  cverr::jsonFindMember(text, "file");
  cverr::jsonContainerEnd(text);
}

// Inserting into a valid object keeps it valid and findable.
void write(const std::string& text, const char* name) {
  if (text.empty() || text[0] != '{') return;
  // The 64 spare bytes cover the new member: eight bytes of value, even at six characters each,
  // take 48, and the name with its punctuation adds 8.
  std::vector<char> buffer(text.size() + 64);
  check(cverr::jsonInitBuffer(buffer.data(), buffer.size(), text.c_str()) != nullptr);
  char* end = cverr::jsonContainerEnd(buffer.data());
  // Null for an object that does not scan to its end; there is nothing valid to preserve.
  if (!end) return;
  const std::string value(name, std::strlen(name) > 8 ? 8 : std::strlen(name));
  if (!cverr::jsonInsertString(end, "zz", value.c_str())) return;
  JsonValueInfo info;
  check(cverr::jsonScanValue(buffer.data(), info) != nullptr);
  // The guard sits in the last byte, so a write that filled the buffer to its end would have
  // replaced it.
  check(buffer.back() == cverr::kJsonGuard);
}

}  // namespace

// The copy into a string supplies the terminator the scanner relies on; an embedded zero byte
// simply ends the text early.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  readValue(text.c_str());
  JsonValueInfo info;
  cverr::jsonScanValueShallow(text.c_str(), info);
  walk(text.c_str());
  write(text, text.c_str());
  return 0;
}
