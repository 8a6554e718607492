// The translator annotation of a report and the cursor into its ordered data.
#include <cstring>

#include "errors/jsonScanner.h"
#include "errors/status.h"

namespace cverr {

namespace {

enum class Owner { none, same, other };

// A translator member that is not a string, or does not scan, counts as another owner, so the
// report is left alone. The lengths are compared first, so a mere prefix does not match.
Owner translatorOwner(const char* root, const char* translator) {
  const char* value = jsonFindMember(root, "translator");
  if (!value) return Owner::none;
  JsonValueInfo info;
  if (!jsonScanValueShallow(value, info) || info.kind != kJsonKindString) return Owner::other;
  const size_t length = std::strlen(translator);
  return info.length == length && std::memcmp(info.start, translator, length) == 0 ? Owner::same : Owner::other;
}

// The value of `name` in `object` when it is of `kind`; null otherwise.
char* memberOfKind(char* object, const char* name, int32_t kind) {
  // A missing member and one of the wrong kind both give null, so callers that must tell them
  // apart look the name up again.
  const char* value = jsonFindMember(object, name);
  JsonValueInfo info;
  if (!value || !jsonScanValueShallow(value, info) || info.kind != kind) return nullptr;
  return const_cast<char*>(info.bracket);
}

// Writes the info members and an empty "ordered_data" at `position`;
// answers the array's closing bracket.
char* writeInfoAndArray(JsonCursor& cursor, char* position, TranslatorInfoWriter writeInfo) {
  cursor.position = position;
  // The writer's return value is ignored: it must leave cursor.position after its output, or null
  // on failure, which jsonAddArray() then passes on.
  if (position && writeInfo) writeInfo(cursor);
  return jsonAddArray(cursor.position, "ordered_data", cursor.grow);
}

}  // namespace

char* writeTranslatorInfo(JsonCursor& cursor) {
  // If this write fails, the null position makes the next one fail too, and the cursor ends up
  // null.
  char* position = jsonAddString(cursor.position, "is_debug", "0", cursor.grow);
  return cursor.position = jsonAddInt(position, "version", 1, cursor.grow);
}

// Starting from {} with translator t, the default info writer yields
// {"translator":"t","translator_info":{"is_debug":"0","version":1,"ordered_data":[]}} and the
// cursor rests on the closing square bracket. A second call with the same translator finds that
// array again and appends to it.
void openOrderedDataWith(JsonCursor& cursor, const char* translator, Status& status, TranslatorInfoWriter writeInfo) {
  cursor.position = nullptr;
  cursor.grow = status.growHook();
  char* rootEnd = status.reserveJson(2);
  if (!rootEnd || !translator) return;
  const Owner owner = translatorOwner(status.json, translator);
  if (owner == Owner::other) return;
  if (owner == Owner::none && !jsonAddString(rootEnd, "translator", translator, cursor.grow)) return;

  // Lookups restart from status.json because adding the translator shifts the root's brace and may
  // move the buffer, which makes rootEnd stale.
  char* info = memberOfKind(status.json, "translator_info", kJsonKindObject);
  if (!info) {
    if (jsonFindMember(status.json, "translator_info")) return;  // not an object: leave it alone
    char* infoEnd = jsonAddObject(status.reserveJson(2), "translator_info", cursor.grow);
    cursor.position = writeInfoAndArray(cursor, infoEnd, writeInfo);
    return;
  }
  if (jsonFindMember(info, "ordered_data")) {
    char* array = memberOfKind(info, "ordered_data", kJsonKindArray);
    cursor.position = array ? jsonContainerEnd(array) : nullptr;
    return;
  }
  cursor.position = writeInfoAndArray(cursor, info, writeInfo);
}

void openOrderedData(JsonCursor& cursor, const char* translator, Status& status) {
  openOrderedDataWith(cursor, translator, status, &writeTranslatorInfo);
}

}  // namespace cverr
