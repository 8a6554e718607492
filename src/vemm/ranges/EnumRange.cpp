/*
 * Builds the JSON report for a refused enumeration value and raises it with the range's error
 * code. The report gets two usage items, first the requested value, then the list of possible
 * ones. The helpers pass an insertion pointer along: each call's result replaces the previous
 * pointer, and the cursor is moved on once an item has been closed.
 */
#include "vemm/ranges/EnumRange.h"

#include "errors/jsonWriter.h"
#include "errors/locatedThrow.h"
#include "vemm/attributes/attributeReport.h"

namespace vemm {

namespace {

const cverr::SourceLocation kEnumRangeSite{"vemm/ranges/EnumRange", 103, kComponent, "errorCode"};

// {"type":"enum","id":<id>,"value_type":"int32_t"} at the item's insertion point.
char* addEnumValueType(char* item, int32_t enumerationId, const cverr::JsonGrowHook& grow) {
  char* type = cverr::jsonAddObject(item, "value_type", grow);
  type = cverr::jsonAddString(type, "type", "enum", grow);
  type = cverr::jsonAddInt(type, "id", enumerationId, grow);
  type = cverr::jsonAddString(type, "value_type", "int32_t", grow);
  return cverr::jsonLeave(type);
}

// Leaves the item open and does not move cursor.position. The caller adds the value and its type,
// closes the item with jsonLeave and stores the result in the cursor, or the next item would start
// from the old position.
char* openUsage(cverr::JsonCursor& cursor, const char* usageType) {
  char* item = cverr::jsonAddObject(cursor.position, nullptr, cursor.grow);
  item = cverr::jsonAddString(item, "type", "usage", cursor.grow);
  return cverr::jsonAddString(item, "usage", usageType, cursor.grow);
}

void appendRequestedValue(cverr::JsonCursor& cursor, int32_t enumerationId, int32_t requested) {
  char* item = openUsage(cursor, cverr::kUsageTypeRequestedValue);
  item = cverr::jsonAddInt(item, "value", requested, cursor.grow);
  item = addEnumValueType(item, enumerationId, cursor.grow);
  cursor.position = cverr::jsonLeave(item);
}

// Elements keep the order of `possible`. With 1 and 4 allowed, "value" holds both numbers; an
// empty vector gives an empty array.
void appendPossibleValues(cverr::JsonCursor& cursor, int32_t enumerationId, const std::vector<int32_t>& possible) {
  char* item = openUsage(cursor, cverr::kUsageTypePossibleValues);
  char* array = cverr::jsonAddArray(item, "value", cursor.grow);
  for (const int32_t value : possible) array = cverr::jsonAddInt(array, nullptr, value, cursor.grow);
  item = addEnumValueType(cverr::jsonLeave(array), enumerationId, cursor.grow);
  cursor.position = cverr::jsonLeave(item);
}

}  // namespace

// Declared [[noreturn]], which is why EnumRange::coerce has no return after calling it.
void raiseEnumValueNotAllowed(int32_t errorCode, int32_t enumerationId, int32_t requested,
                              const std::vector<int32_t>& possible) {
  raise(errorCode, kEnumRangeSite, [&](cverr::JsonCursor& cursor) {
    appendRequestedValue(cursor, enumerationId, requested);
    appendPossibleValues(cursor, enumerationId, possible);
  });
}

}  // namespace vemm
