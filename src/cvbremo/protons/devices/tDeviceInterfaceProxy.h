// Owns the open descriptor of one device node and issues requests on it.
#pragma once

#include <sys/ioctl.h>

#include <cstdint>

#include "cvbremo/protons/devices/iInterfaceProxy.h"
#include "cvbremo/protons/devices/tRequestDescriptor.h"

namespace nCVMALENOOSTRAU_24_0::nCVBREMO000 {

class tIONotification;

// No lock: concurrent requests go to the driver as they come.
class tDeviceInterfaceProxy : public virtual iInterfaceProxy {
 public:
  tDeviceInterfaceProxy() = default;
  // Closes the node when it is still open.
  ~tDeviceInterfaceProxy() override;
  tDeviceInterfaceProxy(const tDeviceInterfaceProxy&) = delete;
  tDeviceInterfaceProxy& operator=(const tDeviceInterfaceProxy&) = delete;

  int32_t close() override;
  uint32_t ioctl(uint32_t request, const void* input, uint32_t inputSize, void* output, uint32_t outputSize,
                 nCVBREMOS100::tStatus& status) override;
  int64_t read(void* buffer, uint64_t size, nCVBREMOS100::tStatus& status) override;
  int64_t write(const void* data, uint64_t size, nCVBREMOS100::tStatus& status) override;
  void* map(uint32_t windowIndex, uint64_t length, int32_t access, tMapping& mapping,
            nCVBREMOS100::tStatus& status) override;
  void unmap(tMapping& mapping) override;

  // The system call of ioctl alone, inline for the generated proxies: every
  // register access is one. On false the caller hands errno to requestFailed
  // before anything else can change it.
  bool send(uint32_t number, tRequestDescriptor& descriptor) {
    return ::ioctl(fd_, static_cast<unsigned long>(number), &descriptor) != -1;
  }
  // Out of line: maps errno into the status.
  [[gnu::cold]] static void requestFailed(nCVBREMOS100::tStatus& status);

  virtual bool isOpen() const;
  // Whether `path` still names the node this proxy opened: false once the
  // node went, also when a board that came back since made it anew.
  bool isStillAt(const char* path) const;
  // Same as the other open, for callers that hold their status by pointer.
  virtual void open(const char* path, nCVBREMOS100::tStatus* status);
  // Opens the node read-write; on failure the proxy stays closed.
  virtual void open(const char* path, nCVBREMOS100::tStatus& status);

 private:
  // Notification registration talks to the driver on this descriptor directly.
  friend class tIONotification;

  int32_t fd_ = -1;
};

}  // namespace nCVMALENOOSTRAU_24_0::nCVBREMO000
