// The device manager of the product line: boards described by PCI identity
// and, when the PXI chassis query library is there, by chassis and slot.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "halvex/user/devicemanager/IPciModelNameIdentifier.h"
#include "halvex/user/devicemanager/boardDiscovery.h"
#include "halvex/user/devicemanager/deviceManagerTemplate.h"
#include "halvex/user/devicemanager/pxiLocation.h"
#include "pxiquery/ulmoLibrary.h"

namespace cvzeru {

template <class T>
class DeviceManagerPxiTemplate : public DeviceManagerTemplate<T> {
 public:
  DeviceManagerPxiTemplate(const char* interfaceClassName, const IPciModelNameIdentifier& modelNameIdentifier,
                           UlmoLibrary& ulmoLibrary)
      : DeviceManagerTemplate<T>(interfaceClassName),
        modelNameIdentifier_(modelNameIdentifier),
        ulmoLibrary_(ulmoLibrary) {}
  // The observer is stopped and joined before the PXI session goes, so no
  // rescan runs into a half-destroyed manager.
  ~DeviceManagerPxiTemplate() override {
    this->stopObserver();
    pxiSession_.reset();
  }

  // Opened by the creator when the library is loaded.
  void setPxiSession(PxiSessionHolder session) {
    std::lock_guard lock(this->mapMutex_);
    pxiSession_ = std::move(session);
  }

  // Also true while the PXI session has become invalid.
  bool hasChangedSince(uint64_t generation) override {
    std::lock_guard lock(this->mapMutex_);
    if (this->generation_ != generation) return true;
    return ulmoLibrary_.loaded && isPxiSessionInvalid(pxiSession_);
  }

  // Rescans first (without calling handlers) when the PXI session has become invalid.
  DeviceInfoList listDevices(uint64_t* generation) override {
    std::lock_guard lock(this->mapMutex_);
    if (ulmoLibrary_.loaded && isPxiSessionInvalid(pxiSession_)) this->updateMapLocked();
    if (generation) *generation = this->generation_;
    return this->copyMapLocked();
  }

  DeviceEntryList<T> discover() override {
    const PxiLocator locate = [this](uint32_t bus, uint32_t device, uint32_t function, const std::string& model,
                                     std::string* token, std::string* pxiSlotName) {
      return describePxiLocation(bus, device, function, model, token, pxiSlotName);
    };
    DeviceEntryList<T> entries;
    for (DeviceInfo& board : discoverBoards(this->interfaceClassName_, modelNameIdentifier_, locate)) {
      auto entry = std::make_shared<DeviceEntry<T>>();
      entry->info = std::move(board);
      entries.push_back(std::move(entry));
    }
    return entries;
  }

  bool describePxiLocation(uint32_t bus, uint32_t device, uint32_t function, const std::string& model,
                           std::string* token, std::string* pxiSlotName) {
    std::lock_guard lock(this->mapMutex_);
    return cvzeru::describePxiLocation(ulmoLibrary_, pxiSession_, bus, device, function, model, token, pxiSlotName);
  }

 private:
  const IPciModelNameIdentifier& modelNameIdentifier_;
  UlmoLibrary& ulmoLibrary_;
  PxiSessionHolder pxiSession_;
};

}  // namespace cvzeru
