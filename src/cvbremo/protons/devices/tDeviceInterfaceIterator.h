// Walks the device interfaces of one interface class across all devices the
// driver publishes under "/proc/driver/cv/".
#pragma once

#include <glob.h>

#include <cstdint>

#include "cvbremo/protons/containers/tArray.h"
#include "cvbremo/protons/containers/tBasicString.h"
#include "errors/tStatus.h"

namespace nCVMALENOOSTRAU_24_0::nCVBREMO000 {

// The driver's files are read at each call, so interfaces added after
// construction are not seen and those of a removed device give -52006.
// Used by one thread at a time.
class tDeviceInterfaceIterator {
 public:
  // No interface of the class leaves the iterator at its end without an error.
  tDeviceInterfaceIterator(const char* interfaceClass, nCVBREMOS100::tStatus& status);
  ~tDeviceInterfaceIterator();
  tDeviceInterfaceIterator(const tDeviceInterfaceIterator&) = delete;
  tDeviceInterfaceIterator& operator=(const tDeviceInterfaceIterator&) = delete;

  bool isEnd() const;
  // Not allowed at the end.
  void next();

  // The device node path of the current interface and a NUL; returns the
  // length with the NUL. A path over 255 bytes is -52019 and leaves `path` as it was.
  uint64_t getInterfacePath(tCharArray256& path, nCVBREMOS100::tStatus& status) const;

  // Copies the property file `group`/`name` of the current device into
  // `destination` (no NUL added; the rest of the capacity is zeroed, so a short
  // number property reads as its zero-extended value) and reports its size.
  // A null destination, or too small a capacity, is -52019 after the size was reported.
  void readProperty(const char* group, const char* name, void* destination, uint64_t capacity, uint64_t* size,
                    nCVBREMOS100::tStatus& status) const;
  void getBusProperty(const char* name, void* destination, uint64_t capacity, uint64_t* size,
                      nCVBREMOS100::tStatus& status) const;
  void getDeviceProperty(const char* name, void* destination, uint64_t capacity, uint64_t* size,
                         nCVBREMOS100::tStatus& status) const;

  // The name of the current device's directory.
  void getDeviceName(tBasicString& name, nCVBREMOS100::tStatus& status) const;

 private:
  // -52006 when there is no current entry.
  bool hasCurrent(nCVBREMOS100::tStatus& status, uint32_t line) const;

  glob_t glob_{};
  char** cursor_ = nullptr;
};

}  // namespace nCVMALENOOSTRAU_24_0::nCVBREMO000
