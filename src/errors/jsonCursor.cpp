/*
 * Appends typed items to a container in a growable JSON text. openItem starts an object with its
 * "type", the append method adds the remaining members inside it, and jsonLeave steps out again.
 * The position reached is stored back in the cursor, so successive appends follow one another.
 */
#include "errors/jsonCursor.h"

namespace cverr {

namespace {

// Opens an item object with its "type" member; answers its closing brace.
char* openItem(JsonCursor& cursor, const char* type) {
  // The null name adds the object without a member key.
  char* position = jsonAddObject(cursor.position, nullptr, cursor.grow);
  return jsonAddString(position, "type", type, cursor.grow);
}

}  // namespace

char* JsonCursor::appendStringUsage(const char* usageType, const char* value) {
  char* item = openItem(*this, "usage");
  item = jsonAddString(item, "usage", usageType, grow);
  // A null value is written as an empty string.
  item = jsonAddString(item, "value", value ? value : "", grow);
  item = jsonAddString(item, "value_type", "string", grow);
  return position = jsonLeave(item);
}

char* JsonCursor::appendU32Usage(const char* usageType, uint32_t value) {
  char* item = openItem(*this, "usage");
  item = jsonAddString(item, "usage", usageType, grow);
  item = jsonAddUInt(item, "value", value, grow);
  item = jsonAddString(item, "value_type", "uint32_t", grow);
  return position = jsonLeave(item);
}

char* JsonCursor::appendComment(const char* text) {
  char* item = openItem(*this, "comment");
  item = jsonAddString(item, "comment", text ? text : "", grow);
  return position = jsonLeave(item);
}

}  // namespace cverr
