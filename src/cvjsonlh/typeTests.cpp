/*
 * Tests and enforces the type of a cJSON item. The predicates compare through hasType, and each
 * require function throws when its predicate answers false. A null item fails like one of the
 * wrong type.
 */
#include "cvjsonlh/cJSONUtils.h"
#include "cvjsonlh/jsonErrors.h"

namespace cJSONUtils {
namespace {

bool hasType(const cJSON* item, int type) { return item != nullptr && item->type == type; }

}  // namespace

bool isNumber(const cJSON* item) { return hasType(item, kTypeNumber); }
bool isString(const cJSON* item) { return hasType(item, kTypeString); }
bool isObject(const cJSON* item) { return hasType(item, kTypeObject); }
bool isArray(const cJSON* item) { return hasType(item, kTypeArray); }
// A boolean's value is its type code, so both codes have to be accepted.
bool isBool(const cJSON* item) { return hasType(item, kTypeFalse) || hasType(item, kTypeTrue); }

void requireObject(const cJSON* item) {
  if (!isObject(item)) throwNotAnObject();
}

void requireArray(const cJSON* item) {
  if (!isArray(item)) throwNotAnArray();
}

// Strings, booleans and numbers share one failure, unlike objects and arrays.
void requireString(const cJSON* item) {
  if (!isString(item)) throwTypeMismatch();
}

void requireBool(const cJSON* item) {
  if (!isBool(item)) throwTypeMismatch();
}

void requireNumber(const cJSON* item) {
  if (!isNumber(item)) throwTypeMismatch();
}

}  // namespace cJSONUtils
