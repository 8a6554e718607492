// Register access at byte offsets of the FPGA's register space.
#pragma once

#include <cstdint>
#include <memory>

#include "objects/codegen/cvmalenoostrau/productInterfaces.h"

namespace cvzeru::user {

class IIoAccessor {
 public:
  virtual ~IIoAccessor() = default;
  virtual uint32_t read32(uint32_t offset) = 0;
  virtual void write32(uint32_t offset, uint32_t value) = 0;
  virtual void readBlock(uint32_t offset, void* buffer, uint32_t byteCount, uint32_t accessWidth, uint32_t flags) = 0;
  virtual void writeBlock(uint32_t offset, const void* buffer, uint32_t byteCount, uint32_t accessWidth,
                          uint32_t flags) = 0;
};

// One io request per call. Odd offsets are refused (-63084); the kernel gets
// the offset of the 32-bit word that holds the address.
class IoAccessorIoctl final : public IIoAccessor {
 public:
  // `io` shares ownership of the whole proxy.
  explicit IoAccessorIoctl(std::shared_ptr<nCVMALENOOSTRAU_24_0::iInterfaceProxy_halvex_io> io) : io_(std::move(io)) {}

  uint32_t read32(uint32_t offset) override;
  void write32(uint32_t offset, uint32_t value) override;
  void readBlock(uint32_t offset, void* buffer, uint32_t byteCount, uint32_t accessWidth, uint32_t flags) override;
  void writeBlock(uint32_t offset, const void* buffer, uint32_t byteCount, uint32_t accessWidth,
                  uint32_t flags) override;

 private:
  std::shared_ptr<nCVMALENOOSTRAU_24_0::iInterfaceProxy_halvex_io> io_;
};

}  // namespace cvzeru::user
