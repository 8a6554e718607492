/*
 * Looks up and reads cJSON items, checking the type before a value is touched. Lookups return
 * pointers into the tree, not copies.
 */
#include <cstring>

#include "cvjsonlh/cJSONUtils.h"
#include "cvjsonlh/jsonErrors.h"
#include "errors/exception.h"

namespace cJSONUtils {

cJSON* parse(const char* text) {
  cJSON* root = cJSON_Parse(text);
  if (!root) throwInvalidJson();
  return root;
}

cJSON* getObjectItem(cJSON* object, const char* name) {
  requireObject(object);
  cJSON* item = cJSON_GetObjectItem(object, name);
  if (!item) throwObjectItemNotFound();
  return item;
}

cJSON* findMemberExact(cJSON* object, const char* name) {
  // Unlike getObjectItem, a wrong type or a null name gives null here instead of an exception.
  if (!isObject(object) || !name) return nullptr;
  for (cJSON* member = object->child; member; member = member->next) {
    // Case counts: "ab" does not find "AB".
    if (member->string && std::strcmp(member->string, name) == 0) return member;
  }
  return nullptr;
}

std::string getString(const cJSON* item) { return std::string(getCString(item)); }

const char* getCString(const cJSON* item) {
  requireString(item);
  // Callers thus get a usable pointer even from a string item that holds no text.
  return item->valuestring ? item->valuestring : "";
}

bool getBool(const cJSON* item) {
  requireBool(item);
  return item->type == kTypeTrue;
}

}  // namespace cJSONUtils
