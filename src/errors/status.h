// The status that carries a JSON report besides its code. Other libraries read
// and grow it through its C layout, so the field order is fixed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "errors/jsonCursor.h"
#include "errors/sourceLocation.h"
#include "errors/tStatus.h"

namespace cverr {

struct Status;

// Size 0 releases the buffer; otherwise the buffer holds at least `size` bytes
// afterwards with its text kept. False on failure.
using ReallocateFunction = bool (*)(Status* status, uint32_t size);

bool defaultReallocate(Status* status, uint32_t size);

// The grow hook over a status (context: the status).
char* growStatusJson(char* position, void* context);

constexpr const char* kTranslator = "tavoator_cvmalenoostrau";

struct Status {
  int32_t code = 0;
  uint32_t capacity = 0;
  ReallocateFunction reallocate = defaultReallocate;
  char* json = nullptr;

  Status() = default;
  explicit Status(int32_t initialCode) : code(initialCode) {}
  // Takes the other's code and buffer over; the other is left empty.
  Status(Status&& other) noexcept;
  Status& operator=(Status&& other) noexcept;
  Status(const Status&) = delete;
  Status& operator=(const Status&) = delete;
  ~Status() { releaseJson(); }

  bool isFail() const { return code < 0; }
  bool isNotFatal() const { return code >= 0; }
  // The report text, or "" when there is none.
  const char* text() const { return json ? json : ""; }

  // Releases the buffer through the hook.
  void releaseJson();

  // Makes room for n more bytes; answers the root's closing brace or null.
  char* reserveJson(uint32_t n);
  // Replaces the text (null: "{}"); answers its last character or null.
  char* setJson(const char* text);
  // Doubles the buffer; answers `position` relocated into it, or null.
  char* growJson(char* position);
  JsonGrowHook growHook() { return JsonGrowHook{&growStatusJson, this}; }

  bool setCode(int32_t newCode);
  bool setCodeWithLocation(int32_t newCode, const SourceLocation& location, bool* jsonOk = nullptr);
  char* addSourceLocation(char* position, const SourceLocation& location);
  char* addStringMember(char* position, const char* name, const char* value);

  bool assign(const Status& other);
  bool mergeCopy(const Status& other, bool* jsonOk = nullptr);
  bool merge(Status& other, bool* jsonOk = nullptr);
  // Copies code, component, file and line of the report into a host record.
  bool mergeInto(nCVBREMOS100::tStatus& target) const;
};

static_assert(std::is_standard_layout_v<Status>);
static_assert(offsetof(Status, code) == 0);
static_assert(offsetof(Status, capacity) == 4);
static_assert(offsetof(Status, reallocate) == 8);
static_assert(offsetof(Status, json) == 16);
static_assert(sizeof(Status) == 24);

using TranslatorInfoWriter = char* (*)(JsonCursor& cursor);

// Adds "is_debug":"0" and "version":1 at the cursor.
char* writeTranslatorInfo(JsonCursor& cursor);

// Points `cursor` at the end of the report's ordered data for `translator`;
// a null position when another translator owns the report or growth fails.
void openOrderedDataWith(JsonCursor& cursor, const char* translator, Status& status, TranslatorInfoWriter writeInfo);
void openOrderedData(JsonCursor& cursor, const char* translator, Status& status);

}  // namespace cverr
