// Aliases as device lists, devices and the routing code see them.
#pragma once

#include <cstdint>
#include <string>

#include "cvmalenoostrau/include/IChangeNotificationHandler.h"
#include "halvex/user/devicemanager/deviceInfo.h"

namespace cvzeru {

// Mode of setAlias that takes an alias over from the board that holds it.
constexpr int32_t kAliasModeTakeOver = 1;

class IAliasManager {
 public:
  virtual ~IAliasManager() = default;
  // Handlers are called on the configuration watcher's thread after a change of the file.
  virtual void addChangeHandler(IChangeNotificationHandler* handler) = 0;
  virtual void removeChangeHandler(IChangeNotificationHandler* handler) = 0;
  // "" when the board has no alias.
  virtual std::string getAlias(const DeviceInfo& board) = 0;
  // `conflictingToken` receives the token of the board whose alias or PXI slot
  // name conflicts, or "". Throws on failure.
  virtual void setAlias(const DeviceInfo& board, const std::string& alias, int32_t mode,
                        std::string* conflictingToken) = 0;
};

}  // namespace cvzeru
