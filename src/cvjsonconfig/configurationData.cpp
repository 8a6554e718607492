/*
 * Owns two JSON trees, the file document and the volatile object, and a map of entries whose
 * pointers lead into both. A board is one member of "devices", one member of the volatile object
 * and one map entry, all under the same token. Adding and removing change the three together, and
 * copying rebuilds the entries so that they point into the new trees.
 */
#include "cvjsonconfig/configurationData.h"

#include <cstring>

#include "cvjsonconfig/configErrors.h"
#include "cvjsonconfig/formatVersion.h"
#include "cvjsonlh/cJSONUtils.h"
#include "cvjsonlh/jsonErrors.h"
#include "cvjsonlh/jsonPtr.h"

namespace cvjsonconfig {

using cJSONUtils::JsonPtr;

ConfigurationData::ConfigurationData() {
  // A constructor that throws gets no destructor call, so the holder frees the document if
  // creating the volatile object fails.
  JsonPtr document(createDefaultDocument());
  volatile_ = cJSONUtils::createObject();
  document_ = document.release();
}

// Everything is built in locals and handed to the members only at the end, so a throw midway frees
// both copied trees.
ConfigurationData::ConfigurationData(const ConfigurationData& source) {
  JsonPtr document(cJSONUtils::duplicate(source.document_));
  JsonPtr volatileCopy(cJSONUtils::duplicate(source.volatile_));
  cJSONUtils::requireObject(volatileCopy.get());
  cJSON* copiedDevices = cJSONUtils::getObjectItem(document.get(), "devices");
  cJSONUtils::requireObject(copiedDevices);
  EntryMap entries;
  // Entries are added to and removed from both objects together, so their
  // members stand in the same order: the next volatile member is looked at
  // first, which keeps the copy of a large file linear.
  cJSON* nextVolatile = volatileCopy.get()->child;
  for (cJSON* member = copiedDevices->child; member; member = member->next) {
    if (entries.count(member->string)) continue;
    cJSON* volatileMember = nextVolatile && nextVolatile->string && std::strcmp(nextVolatile->string, member->string) == 0
                                ? nextVolatile
                                : cJSONUtils::findMemberExact(volatileCopy.get(), member->string);
    if (!volatileMember) cJSONUtils::throwObjectItemNotFound();
    // The walk continues after the member just used, even if it was found by search. With devices
    // A, B and volatile members X, A, B, the search finds A and B then matches directly.
    nextVolatile = volatileMember->next;
    entries.emplace(member->string, boost::shared_ptr<DeviceEntry>(
                                        new DeviceEntry(member->string, member, volatileMember)));
  }
  entries_.swap(entries);
  volatile_ = volatileCopy.release();
  document_ = document.release();
}

ConfigurationData::~ConfigurationData() {
  // The entries go first because they point into the trees deleted next.
  entries_.clear();
  cJSON_Delete(volatile_);
  cJSON_Delete(document_);
}

ConfigurationData* ConfigurationData::clone() const { return new ConfigurationData(*this); }

cJSON* ConfigurationData::devices() const { return cJSONUtils::getObjectItem(document_, "devices"); }

// Null is turned away before the map lookup, which would build a std::string from it. The entry
// stays owned by the map, so the pointer must not be used after removeEntry.
DeviceEntry* ConfigurationData::findEntry(const char* token) const {
  if (!token) return nullptr;
  const auto found = entries_.find(token);
  return found == entries_.end() ? nullptr : found->second.get();
}

DeviceEntry& ConfigurationData::getEntry(const std::string& token) const {
  DeviceEntry* entry = findEntry(token.c_str());
  if (!entry) throwDeviceEntryNotFound(token);
  return *entry;
}

cJSON* ConfigurationData::getObject(int32_t kind) const {
  if (kind == kVolatileObject) return volatile_;
  if (kind == kPersistentObject) return devices();
  return nullptr;
}

void ConfigurationData::addEntry(const std::string& token, cJSON* persistentObject, cJSON* volatileObject) {
  // Both objects are held before the collision check, so a duplicate token frees them as well.
  JsonPtr persistent(persistentObject);
  JsonPtr volatileHeld(volatileObject);
  if (entries_.count(token)) throwEntryNameCollision(token);
  cJSON* deviceObjects = devices();
  auto entry = boost::shared_ptr<DeviceEntry>(new DeviceEntry(token, persistentObject, volatileObject));
  auto inserted = entries_.emplace(token, entry).first;
  try {
    cJSONUtils::addItemToObject(deviceObjects, token.c_str(), persistent.release());
  } catch (...) {
    entries_.erase(inserted);
    throw;
  }
  try {
    cJSONUtils::addItemToObject(volatile_, token.c_str(), volatileHeld.release());
  } catch (...) {
    // The persistent object already belongs to the document here, so it is detached and deleted to
    // leave the token in neither the tree nor the map.
    cJSON_Delete(cJSON_DetachItemViaPointer(deviceObjects, persistentObject));
    entries_.erase(inserted);
    throw;
  }
}

void ConfigurationData::removeEntry(const std::string& token) {
  const auto found = entries_.find(token);
  if (found == entries_.end()) throwDeviceEntryNotFound(token);
  // This extra reference keeps the entry alive past the erase, since its pointers are still needed
  // to find the two members to detach.
  const boost::shared_ptr<DeviceEntry> entry = found->second;
  entries_.erase(found);
  // The entry's own members go, never a twin whose name differs only in case.
  cJSON_Delete(cJSON_DetachItemViaPointer(devices(), entry->getObject(kPersistentObject)));
  cJSON_Delete(cJSON_DetachItemViaPointer(volatile_, entry->getObject(kVolatileObject)));
}

}  // namespace cvjsonconfig
