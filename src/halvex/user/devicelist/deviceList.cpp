/*
 * Keeps a snapshot of the boards the discoverer lists and hands out devices from it by index. A
 * refresh rebuilds the snapshot and stores the generation it reflects, and the change check passes
 * that generation back to the discoverer. The devices belong to the list, so a pointer handed out
 * is valid only until the next refresh or the end of the list. Change handlers go to the
 * discoverer and, if there is one, to the alias manager. Exceptions from the discoverer become a
 * status or a plain answer, or are dropped.
 */
#include "halvex/user/devicelist/deviceList.h"

#include "errors/statusCodes.h"
#include "errors/tStatus.h"
#include "errors/translateException.h"
#include "halvex/user/aliases/IAliasManager.h"

namespace cvzeru {
namespace {

constexpr int32_t kNotSupported = -63193;

// Works on plain byte ranges, so the locale has no say: 'Q' becomes 'q', while digits, punctuation
// and bytes above 127 stay as they are.
char foldAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool equalFoldingAsciiLetters(const std::string& a, const std::string& b) {
  // Equal sizes are also what keeps b[i] in range below.
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (foldAsciiLetter(a[i]) != foldAsciiLetter(b[i])) return false;
  }
  return true;
}

// The host may pass no record; its report then goes nowhere.
nCVBREMOS100::tStatus& orScratch(nCVBREMOS100::tStatus* status, nCVBREMOS100::tStatus& scratch) {
  return status ? *status : scratch;
}

}  // namespace

DeviceList::DeviceList(IDeviceDiscoverer& discoverer, ISessionFactory* sessionFactory, IAliasManager* aliasManager)
    : discoverer_(discoverer), sessionFactory_(sessionFactory), aliasManager_(aliasManager) {}

// With no status to report into, a failed check answers "changed" so that
// the host refreshes and hears the failure there.
bool DeviceList::hasChanged() {
  try {
    return discoverer_.hasChangedSince(generation_);
  } catch (...) {
    return true;
  }
}

void DeviceList::refresh(tStatus* status) {
  nCVBREMOS100::tStatus scratch(nCVBREMOS100::tStatus::kShortFormSize);
  devices_.clear();
  try {
    uint64_t generation = 0;
    const DeviceInfoList boards = discoverer_.listDevices(&generation);
    for (const auto& board : boards) {
      // The resolver reads devices_ by reference, so an alias conflict is looked up among the
      // devices of the latest refresh.
      devices_.push_back(std::make_unique<Device>(board, sessionFactory_, aliasManager_, &resolver_));
    }
    // Stored only once every device is built; after a failure the old generation stays, although
    // the old devices are already gone.
    generation_ = generation;
  } catch (...) {
    cverr::translateExceptionToStatus(orScratch(status, scratch), __FILE__, __LINE__);
  }
}

IDevice* DeviceList::getDevice(uint32_t index, int32_t interfaceVersion, tStatus* status) {
  nCVBREMOS100::tStatus scratch(nCVBREMOS100::tStatus::kShortFormSize);
  nCVBREMOS100::tStatus& report = orScratch(status, scratch);
  if (interfaceVersion != 0) {
    report.setCode(kNotSupported, "cvmalenoostrau", __FILE__, __LINE__);
    return nullptr;
  }
  // With three devices, 0 to 2 pass; before the first refresh every index is refused.
  if (index >= devices_.size()) {
    report.setCode(nCVBREMOS100::cvbremoerr_invalidParameter, "cvmalenoostrau", __FILE__, __LINE__);
    return nullptr;
  }
  return devices_[index].get();
}

void DeviceList::addChangeHandler(IChangeNotificationHandler* handler, tStatus* status) {
  nCVBREMOS100::tStatus scratch(nCVBREMOS100::tStatus::kShortFormSize);
  nCVBREMOS100::tStatus& report = orScratch(status, scratch);
  if (!handler) report.setCode(nCVBREMOS100::cvbremoerr_invalidParameter, "cvmalenoostrau", __FILE__, __LINE__);
  // Stops both for the null handler and for a failure the caller passed in.
  if (report.isFail()) return;
  try {
    discoverer_.addChangeHandler(handler);
    if (aliasManager_) {
      aliasManager_->addChangeHandler(handler);
      std::lock_guard hold(aliasRegistrationsMutex_);
      // Counted only after the alias manager has taken the handler, so a removal never asks for
      // more than was registered.
      ++aliasRegistrations_[handler];
    }
  } catch (...) {
    cverr::translateExceptionToStatus(report, __FILE__, __LINE__);
  }
  if (report.isFail()) {
    try {
      discoverer_.removeChangeHandler(handler);
    } catch (...) {
    }
  }
}

void DeviceList::removeChangeHandler(IChangeNotificationHandler* handler) {
  if (!handler) return;
  try {
    discoverer_.removeChangeHandler(handler);
  } catch (...) {
  }
  if (!aliasManager_) return;
  uint32_t registrations = 0;
  {
    std::lock_guard hold(aliasRegistrationsMutex_);
    const auto found = aliasRegistrations_.find(handler);
    if (found == aliasRegistrations_.end()) return;
    registrations = found->second;
    // Erasing the entry before the calls below makes a second removal on another thread find
    // nothing and return.
    aliasRegistrations_.erase(found);
  }
  // A handler added twice has a count of 2 and is removed twice; each call has its own try, so one
  // failure does not stop the rest.
  for (; registrations != 0; --registrations) {
    try {
      aliasManager_->removeChangeHandler(handler);
    } catch (...) {
    }
  }
}

IDevice* DeviceList::DeviceResolver::resolve(const std::string& token) {
  for (const auto& device : devices_) {
    if (equalFoldingAsciiLetters(device->description().persistentToken, token)) return device.get();
  }
  return nullptr;
}

}  // namespace cvzeru
