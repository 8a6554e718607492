/*
 * Ties a board's token to its persistent and volatile JSON objects, which it points to but does
 * not free. Lookups choose one object by kind, and comparison covers the token and both objects.
 */
#include "cvjsonconfig/deviceEntry.h"

#include "cvjsonlh/cJSONUtils.h"

namespace cvjsonconfig {

DeviceEntry::DeviceEntry(std::string token, cJSON* persistentObject, cJSON* volatileObject)
    : token_(std::move(token)), persistent_(persistentObject), volatile_(volatileObject) {}

cJSON* DeviceEntry::getObject(int32_t kind) const {
  if (kind == kVolatileObject) return volatile_;
  if (kind == kPersistentObject) return persistent_;
  return nullptr;
}

std::optional<bool> DeviceEntry::getBool(const char* name, int32_t kind) const {
  // An unknown kind gives a null object, for which cJSON finds no member, so the result is none.
  const cJSON* member = cJSON_GetObjectItem(getObject(kind), name);
  if (!member) return std::nullopt;
  return cJSONUtils::getBool(member);
}

bool DeviceEntry::operator==(const DeviceEntry& other) const {
  // Objects holding a then b and b then a print differently, so computeChanges reports such a
  // board as changed.
  return token_ == other.token_ && cJSONUtils::print(volatile_) == cJSONUtils::print(other.volatile_) &&
         cJSONUtils::print(persistent_) == cJSONUtils::print(other.persistent_);
}

}  // namespace cvjsonconfig
