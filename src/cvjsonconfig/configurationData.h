// The content of one configuration: the file document, the per-board volatile
// objects and the entries that point into both.
#pragma once

#include <cjson/cJSON.h>

#include <boost/shared_ptr.hpp>
#include <cstdint>
#include <map>
#include <string>

#include "cvjsonconfig/deviceEntry.h"

namespace cvjsonconfig {

// Ordered by the token bytes.
using EntryMap = std::map<std::string, boost::shared_ptr<DeviceEntry>>;

class ConfigurationData {
 public:
  // The default document, an empty volatile object, no entries.
  ConfigurationData();
  // A deep copy; the first member of a token wins.
  ConfigurationData(const ConfigurationData& source);
  ConfigurationData& operator=(const ConfigurationData&) = delete;
  ~ConfigurationData();

  // A new deep copy owned by the caller.
  ConfigurationData* clone() const;

  cJSON* getDocument() const { return document_; }
  const EntryMap& getEntries() const { return entries_; }

  // Found by the token's exact bytes, or null.
  DeviceEntry* findEntry(const char* token) const;
  // Throws the entry-not-found code with the token.
  DeviceEntry& getEntry(const std::string& token) const;
  // kVolatileObject: the volatile object; kPersistentObject: "devices"; else null.
  cJSON* getObject(int32_t kind) const;

  // Takes both objects (also when it throws): -52013 when the token is present.
  void addEntry(const std::string& token, cJSON* persistentObject, cJSON* volatileObject);
  // Removes the entry and exactly its own members; entry-not-found when absent.
  void removeEntry(const std::string& token);

 private:
  cJSON* devices() const;

  cJSON* document_ = nullptr;
  cJSON* volatile_ = nullptr;
  EntryMap entries_;
};

}  // namespace cvjsonconfig
