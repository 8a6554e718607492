// The five primitive operations on one open device interface.
#pragma once

#include <cstdint>

#include "errors/tStatus.h"

namespace nCVMALENOOSTRAU_24_0::nCVBREMO000 {

// A window of the device mapped into this process; owned by the caller.
struct tMapping {
  void* address = nullptr;
  uint64_t length = 0;
};

// Access values of map: read and write, or read-only for anything else.
inline constexpr int32_t kMapReadWrite = 1;

class iInterfaceProxy {
 public:
  virtual ~iInterfaceProxy() = default;

  virtual int32_t close() = 0;
  // Issues request number `request` with a descriptor over the two records and
  // returns the low 32 bits of the descriptor's result word.
  virtual uint32_t ioctl(uint32_t request, const void* input, uint32_t inputSize, void* output, uint32_t outputSize,
                         nCVBREMOS100::tStatus& status) = 0;
  virtual int64_t read(void* buffer, uint64_t size, nCVBREMOS100::tStatus& status) = 0;
  virtual int64_t write(const void* data, uint64_t size, nCVBREMOS100::tStatus& status) = 0;
  virtual void* map(uint32_t windowIndex, uint64_t length, int32_t access, tMapping& mapping,
                    nCVBREMOS100::tStatus& status) = 0;
  virtual void unmap(tMapping& mapping) = 0;
};

}  // namespace nCVMALENOOSTRAU_24_0::nCVBREMO000
