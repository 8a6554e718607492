// Register access at byte offsets of the FPGA's register space.
#pragma once

#include <cstdint>
#include <memory>

#include "errors/exception.h"
#include "halvex/user/session/basics/sessionStatusCodes.h"
#include "halvex/user/session/basics/throwIfFailed.h"
#include "objects/codegen/cvmalenoostrau/productInterfaces.h"
#include "objects/codegen/cvmalenoostrau/tInterfaceProxy_cvmalenoostra.h"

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
  explicit IoAccessorIoctl(std::shared_ptr<nCVMALENOOSTRAU_24_0::iInterfaceProxy_halvex_io> io)
      : io_(std::move(io)), product_(dynamic_cast<nCVMALENOOSTRAU_24_0::tInterfaceProxy_cvmalenoostra*>(io_.get())) {}

  // Inline: the register accessor calls these without dispatch, and so, on
  // the product's proxy, do they.
  uint32_t read32(uint32_t offset) override {
    const uint32_t word = kernelOffset(offset);
    nCVBREMOS100::tStatus status = requestStatus();
    const uint32_t value = product_ ? product_->read32(word, &status) : io_->read32(word, &status);
    throwIfFailed(status);
    return value;
  }
  void write32(uint32_t offset, uint32_t value) override {
    const uint32_t word = kernelOffset(offset);
    nCVBREMOS100::tStatus status = requestStatus();
    if (product_) {
      product_->write32(word, value, &status);
    } else {
      io_->write32(word, value, &status);
    }
    throwIfFailed(status);
  }
  void readBlock(uint32_t offset, void* buffer, uint32_t byteCount, uint32_t accessWidth, uint32_t flags) override;
  void writeBlock(uint32_t offset, const void* buffer, uint32_t byteCount, uint32_t accessWidth,
                  uint32_t flags) override;

 private:
  static uint32_t kernelOffset(uint32_t offset) {
    if (offset & 1u) cverr::throwStatus(kErrorOddRegisterOffset);
    return offset & ~3u;
  }

  std::shared_ptr<nCVMALENOOSTRAU_24_0::iInterfaceProxy_halvex_io> io_;
  // The same object, when it is the product's proxy: its register requests
  // are then called directly.
  nCVMALENOOSTRAU_24_0::tInterfaceProxy_cvmalenoostra* product_;
};

}  // namespace cvzeru::user
