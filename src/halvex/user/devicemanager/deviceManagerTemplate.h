// The board registry: a map from interface path to board, a change counter,
// the hot-plug observer that triggers rescans, and the change handlers that
// hear about them.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "cvbremo/quarks/sync/tMutex.h"
#include "errors/exception.h"
#include "errors/statusCodes.h"
#include "halvex/user/devicemanager/ICallbackVoid.h"
#include "halvex/user/devicemanager/IDeviceManager.h"
#include "halvex/user/devicemanager/boardFpga.h"
#include "halvex/user/devicemanager/changeHandlerList.h"
#include "halvex/user/devicemanager/deviceEntry.h"
#include "halvex/user/devicemanager/deviceMapUpdate.h"
#include "halvex/user/devicemanager/deviceNotificationObserver.h"
#include "halvex/user/devicemanager/interfaceProxyLease.h"

namespace cvzeru {

template <class T>
class DeviceManagerTemplate : public IDeviceManager<T>, public ICallbackVoid {
 public:
  using typename IDeviceManager<T>::DeviceEntryPair;

  // Throws -52003 when a mutex cannot be made. Scans nothing: the creator
  // calls start.
  explicit DeviceManagerTemplate(const char* interfaceClassName);
  // Derived managers stop the observer in their own destructor already.
  ~DeviceManagerTemplate() override { stopObserver(); }

  bool hasChangedSince(uint64_t generation) override;
  DeviceInfoList listDevices(uint64_t* generation) override;
  void addChangeHandler(IChangeNotificationHandler* handler) override { handlers_.add(handler); }
  void removeChangeHandler(IChangeNotificationHandler* handler) override { handlers_.remove(handler); }

  // Discovers again, updates the map, counts up and calls every handler.
  virtual void rescan();
  virtual DeviceEntryList<T> discover() = 0;

  void invoke() override { rescan(); }

  // Runs rescans on the observer thread from now on.
  void startObserver() { observer_->start(this); }
  // The first scan, the observer already watching: a board that arrives
  // while the scan runs is then found by the observer's rescan.
  void start() {
    startObserver();
    rescan();
  }
  // Nothing may rescan into a manager that is being torn down.
  void stopObserver() { observer_->stopAndJoin(); }

 protected:
  DeviceEntryPair findDeviceEntry(const std::string& interfacePath, const std::string* persistentToken) override;
  // The map part of a rescan; the caller holds the map mutex.
  void updateMapLocked();
  DeviceInfoList copyMapLocked() const;
  DeviceEntry<T>& findEntryLocked(const std::string& interfacePath, const std::string* persistentToken);

  const char* interfaceClassName_;
  DeviceMap<T> map_;
  nCVMALENOOSTRAU_24_0::nCVBREMO000::tMutex mapMutex_;
  std::unique_ptr<DeviceNotificationObserver> observer_;
  ChangeHandlerList handlers_;
  uint64_t generation_ = 0;
};

template <class T>
DeviceManagerTemplate<T>::DeviceManagerTemplate(const char* interfaceClassName)
    : interfaceClassName_(interfaceClassName) {
  {
    cverr::ThrowingTStatus status;
    mapMutex_.initialise(status);
  }
  observer_ = std::make_unique<DeviceNotificationObserver>(interfaceClassName);
}

template <class T>
bool DeviceManagerTemplate<T>::hasChangedSince(uint64_t generation) {
  std::lock_guard lock(mapMutex_);
  return generation_ != generation;
}

template <class T>
DeviceInfoList DeviceManagerTemplate<T>::listDevices(uint64_t* generation) {
  std::lock_guard lock(mapMutex_);
  if (generation) *generation = generation_;
  return copyMapLocked();
}

template <class T>
void DeviceManagerTemplate<T>::rescan() {
  {
    std::lock_guard lock(mapMutex_);
    updateMapLocked();
  }
  handlers_.notifyAll();
}

template <class T>
void DeviceManagerTemplate<T>::updateMapLocked() {
  const DeviceEntryList<T> discovered = discover();
  updateDeviceMap(map_, discovered);
  ++generation_;
}

template <class T>
DeviceInfoList DeviceManagerTemplate<T>::copyMapLocked() const {
  DeviceInfoList devices;
  devices.reserve(map_.size());
  for (const auto& item : map_) devices.push_back(std::make_shared<DeviceInfo>(item.second.info));
  return devices;
}

template <class T>
DeviceEntry<T>& DeviceManagerTemplate<T>::findEntryLocked(const std::string& interfacePath,
                                                          const std::string* persistentToken) {
  auto position = map_.find(interfacePath);
  const bool found = position != map_.end() &&
                     (!persistentToken || position->second.info.persistentToken == *persistentToken);
  if (!found) cverr::throwStatus(nCVBREMOS100::cvbremoerr_resourceNotFound);
  return position->second;
}

// Made and kept under the map mutex, so two opens of one board never see two
// FPGA objects for one valid proxy; a renewed proxy gets an FPGA object of its
// own even while the old one lives on in its sessions.
template <class T>
typename DeviceManagerTemplate<T>::DeviceEntryPair DeviceManagerTemplate<T>::findDeviceEntry(
    const std::string& interfacePath, const std::string* persistentToken) {
  std::lock_guard lock(mapMutex_);
  DeviceEntry<T>& entry = findEntryLocked(interfacePath, persistentToken);
  bool reused = false;
  std::shared_ptr<T> proxy = leaseInterfaceProxy(entry, &reused);
  if (reused) {
    if (std::shared_ptr<user::Fpga> live = entry.fpga.lock()) return {proxy, live};
  }
  std::shared_ptr<user::Fpga> fpga = makeBoardFpga(proxy);
  entry.fpga = fpga;
  return {proxy, fpga};
}

}  // namespace cvzeru
