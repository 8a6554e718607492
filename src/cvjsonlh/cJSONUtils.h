// The thin layer over cJSON that the configuration store uses: lookups and
// typed reads that throw instead of answering null, creation that throws
// std::bad_alloc, deep equality and printing.
#pragma once

#include <cjson/cJSON.h>

#include <cstdint>
#include <string>

namespace cJSONUtils {

// cJSON's type codes, compared with the whole type field.
constexpr int kTypeFalse = 1;
constexpr int kTypeTrue = 2;
constexpr int kTypeNull = 4;
constexpr int kTypeNumber = 8;
constexpr int kTypeString = 16;
constexpr int kTypeArray = 32;
constexpr int kTypeObject = 64;

// The owned root; text that is not JSON throws jsonErrorsInvalidJSON (-52005).
cJSON* parse(const char* text);

bool isNumber(const cJSON* item);
bool isString(const cJSON* item);
bool isObject(const cJSON* item);
bool isArray(const cJSON* item);
bool isBool(const cJSON* item);

// Each throws its constant (-52004) when the test fails.
void requireObject(const cJSON* item);
void requireArray(const cJSON* item);
void requireString(const cJSON* item);
void requireBool(const cJSON* item);
void requireNumber(const cJSON* item);

// The first member so named, matched ignoring letter case; none throws
// jsonErrorsObjectItemNotFound (-52006), a non-object -52004.
cJSON* getObjectItem(cJSON* object, const char* name);
// The first member whose name equals `name` byte for byte, or null. Tokens are
// looked up this way, so boards whose tokens differ only in case stay apart.
cJSON* findMemberExact(cJSON* object, const char* name);

std::string getString(const cJSON* item);
const char* getCString(const cJSON* item);
bool getBool(const cJSON* item);

// Formatted (cJSON_Print) text.
std::string print(const cJSON* item);

cJSON* createObject();
cJSON* createNumber(uint32_t value);
cJSON* createString(const char* text);
cJSON* createString(const std::string& text);
cJSON* duplicate(const cJSON* item);

// Appends `item` as the last member; throws std::bad_alloc (and releases the
// item) when its name cannot be copied.
void addItemToObject(cJSON* object, const char* name, cJSON* item);

// Deep equality; object members are matched by name ignoring case, so member
// order does not matter.
bool equals(const cJSON* a, const cJSON* b);
bool arrayEquals(const cJSON* a, const cJSON* b);
bool objectEquals(const cJSON* a, const cJSON* b);
// As equals, but member names must match byte for byte (each side's members
// found in the other by exact name), so members whose names differ only in
// case are never taken for each other. Member order still does not matter.
bool equalsWithExactNames(const cJSON* a, const cJSON* b);

}  // namespace cJSONUtils
