/*
 * Turns cJSON's null results into std::bad_alloc, so callers need no null checks on what they
 * create or print.
 */
#include <new>

#include "cvjsonlh/cJSONUtils.h"

namespace cJSONUtils {
namespace {

cJSON* checked(cJSON* item) {
  if (!item) throw std::bad_alloc();
  return item;
}

}  // namespace

cJSON* createObject() { return checked(cJSON_CreateObject()); }

// A double holds any 32-bit integer exactly, so nothing is rounded.
cJSON* createNumber(uint32_t value) { return checked(cJSON_CreateNumber(static_cast<double>(value))); }

cJSON* createString(const char* text) { return checked(cJSON_CreateString(text)); }

cJSON* createString(const std::string& text) { return createString(text.c_str()); }

// The 1 asks for a deep copy, children included.
cJSON* duplicate(const cJSON* item) { return checked(cJSON_Duplicate(item, 1)); }

void addItemToObject(cJSON* object, const char* name, cJSON* item) {
  // cJSON leaves the item out of the object when the name cannot be copied.
  if (!cJSON_AddItemToObject(object, name, item) || !item->string) {
    // The item belongs to this function from the call on, so a caller must not free it after a
    // throw.
    cJSON_Delete(item);
    throw std::bad_alloc();
  }
}

std::string print(const cJSON* item) {
  char* text = cJSON_Print(item);
  if (!text) throw std::bad_alloc();
  std::string copy;
  try {
    copy = text;
  } catch (...) {
    // Copying may throw, and the printed buffer has no other owner.
    cJSON_free(text);
    throw;
  }
  cJSON_free(text);
  return copy;
}

}  // namespace cJSONUtils
