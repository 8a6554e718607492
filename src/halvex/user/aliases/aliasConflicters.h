// The rules that say which other board already uses an alias.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "halvex/user/aliases/IAliasStorage.h"
#include "halvex/user/devicemanager/IDeviceDiscoverer.h"

namespace cvzeru {

class IAliasConflicter {
 public:
  virtual ~IAliasConflicter() = default;
  // The token of a board that already uses the alias, or "".
  virtual std::string findConflict(IAliasStorageData& data, const std::string& alias) = 0;
};

// A stored alias equal to the alias ignoring ASCII case.
class AliasConflicterAliasesInStorage : public IAliasConflicter {
 public:
  std::string findConflict(IAliasStorageData& data, const std::string& alias) override {
    return data.getTokenForAlias(alias);
  }
};

// A present board whose PXI slot name equals the alias ignoring ASCII case.
// Keeps the manager's list and refreshes it when the manager has changed.
class AliasConflicterDefaultAliases : public IAliasConflicter {
 public:
  explicit AliasConflicterDefaultAliases(IDeviceDiscoverer* devices);
  std::string findConflict(IAliasStorageData& data, const std::string& alias) override;

 private:
  IDeviceDiscoverer* discoverer_;
  uint64_t generation_ = 0xFFFFFFFFFFFFFFFFull;
  DeviceInfoList devices_;
};

// Asks its conflicters in order; the first answer wins.
class AliasConflicterComposite : public IAliasConflicter {
 public:
  void add(IAliasConflicter* conflicter) { conflicters_.push_back(conflicter); }
  std::string findConflict(IAliasStorageData& data, const std::string& alias) override;

 private:
  std::vector<IAliasConflicter*> conflicters_;
};

// Stored aliases first, then PXI slot names.
class AliasConflicterCommon : public AliasConflicterComposite {
 public:
  explicit AliasConflicterCommon(IDeviceDiscoverer* devices);

 private:
  AliasConflicterAliasesInStorage storedAliases_;
  AliasConflicterDefaultAliases slotNames_;
};

}  // namespace cvzeru
