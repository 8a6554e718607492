// One board of a configuration: its token and the two JSON objects (owned by
// the configuration) that hold its settings.
#pragma once

#include <cjson/cJSON.h>

#include <cstdint>
#include <optional>
#include <string>

namespace cvjsonconfig {

// Kinds of per-board object.
constexpr int32_t kVolatileObject = 0;
constexpr int32_t kPersistentObject = 1;

class DeviceEntry {
 public:
  DeviceEntry(std::string token, cJSON* persistentObject, cJSON* volatileObject);

  const std::string& getToken() const { return token_; }
  // Null for a kind other than the two above.
  cJSON* getObject(int32_t kind) const;
  // The member's truth value; none when absent, -52004 when not a boolean.
  std::optional<bool> getBool(const char* name, int32_t kind) const;

  // Same token and the same printed objects (so member order counts).
  bool operator==(const DeviceEntry& other) const;
  bool operator!=(const DeviceEntry& other) const { return !(*this == other); }

 private:
  std::string token_;
  cJSON* persistent_;
  cJSON* volatile_;
};

}  // namespace cvjsonconfig
