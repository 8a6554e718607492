// The alias services over the sandbox's simulated boards, with a board list
// made the way the device manager makes it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "errors/exception.h"
#include "errors/status.h"
#include "halvex/user/aliases/aliasServices.h"
#include "halvex/user/devicemanager/IDeviceDiscoverer.h"
#include "halvex/user/devicemanager/IPciModelNameIdentifier.h"
#include "pxiquery/ulmoLibrary.h"

namespace aliastest {

constexpr const char* kConfigurationPath = "/var/local/corvane/cv-maleno/cvmalenoostra.config";
// Boards 0 to 3 sit in chassis 1, slots 2 to 5; board 4 is in no chassis.
constexpr unsigned kBoardCount = 5;

class ModelNames : public cvzeru::IPciModelNameIdentifier {
 public:
  std::string getModelName(uint32_t vendorId, uint32_t deviceId, uint32_t subsystemId) const override;
};

class BoardList : public cvzeru::IDeviceDiscoverer {
 public:
  BoardList(const cvzeru::IPciModelNameIdentifier& modelNames, cvzeru::UlmoLibrary& pxiLibrary)
      : modelNames_(modelNames), pxiLibrary_(pxiLibrary) {}
  bool hasChangedSince(uint64_t generation) override { return generation != generation_; }
  cvzeru::DeviceInfoList listDevices(uint64_t* generation) override;
  void addChangeHandler(cvzeru::IChangeNotificationHandler*) override {}
  void removeChangeHandler(cvzeru::IChangeNotificationHandler*) override {}

 private:
  const cvzeru::IPciModelNameIdentifier& modelNames_;
  cvzeru::UlmoLibrary& pxiLibrary_;
  uint64_t generation_ = 1;
};

// One process's alias services with everything they are built over.
class AliasWorld {
 public:
  AliasWorld();
  cvzeru::IAliasManager& manager() { return *services_->getAliasManager(); }
  const cvzeru::DeviceInfo& board(unsigned index) const { return *boards_.at(index); }
  std::string token(unsigned index) const { return boards_.at(index)->persistentToken; }

 private:
  cverr::Status pxiStatus_;
  cvzeru::UlmoLibrary pxiLibrary_;
  ModelNames modelNames_;
  BoardList boardList_;
  cvzeru::DeviceInfoList boards_;
  std::unique_ptr<cvzeru::AliasServices> services_;
};

// Removes the configuration file; writes `content` when given.
void resetConfiguration(const char* content = nullptr);
std::string readConfiguration();
// Rewrites the file under its lock, as another process's pass would.
void writeConfigurationLocked(const std::string& content);
// The code of the cverr::Exception that `action` throws, 0 when none.
template <class Action>
int32_t codeOf(Action&& action) {
  try {
    action();
  } catch (const cverr::ExceptionBase& failure) {
    return failure.code();
  }
  return 0;
}

}  // namespace aliastest
