// The boards as the host sees them, as of the list's last refresh. The slot
// order is fixed by the host; never insert, move or remove a slot.
#pragma once

#include <cstdint>

#include "IChangeNotificationHandler.h"
#include "IDevice.h"
#include "tStatus.h"

namespace cvzeru {

class IDeviceList {
 public:
  using tStatus = nCVBREMOS100::tStatus;

  virtual int32_t getInterfaceVersion() = 0;
  // Whether the boards changed since the last refresh (true before the first).
  virtual bool hasChanged() = 0;
  // Replaces every device object; earlier device pointers become invalid.
  virtual void refresh(tStatus* status) = 0;
  virtual uint32_t getCount() = 0;
  // Owned by the list; valid until the next refresh or release. Never
  // release or delete a device.
  virtual IDevice* getDevice(uint32_t index, int32_t interfaceVersion, tStatus* status) = 0;
  // Ends the list: destroys it and its devices. The list and every device
  // pointer it gave are dangling afterwards. Sessions opened on its devices
  // stay valid.
  virtual void release() = 0;
  // Handlers are called on the thread that notices a change. The list does
  // not own a handler; remove it before destroying it.
  virtual void addChangeHandler(IChangeNotificationHandler* handler, tStatus* status) = 0;
  virtual void removeChangeHandler(IChangeNotificationHandler* handler) = 0;
  virtual ~IDeviceList() = default;
};

}  // namespace cvzeru
