// What register operations need beyond single words: 32-bit arrays, 64-bit
// values (high word at the lower offset) and the control-register check.
#pragma once

#include <cstdint>
#include <memory>

#include "halvex/user/session/basics/ioAccessor.h"

namespace cvzeru {

class RegisterAccessor {
 public:
  RegisterAccessor(std::shared_ptr<user::IIoAccessor> ioAccessor, uint32_t controlRegister)
      : ioAccessor_(std::move(ioAccessor)),
        ioctlAccessor_(dynamic_cast<user::IoAccessorIoctl*>(ioAccessor_.get())),
        controlRegister_(controlRegister) {}

  // One word through the IO accessor; inline and without dispatch when it is
  // the kernel's, as every scalar register access of a session is.
  uint32_t read32(uint32_t offset) {
    return ioctlAccessor_ ? ioctlAccessor_->read32(offset) : ioAccessor_->read32(offset);
  }
  void write32(uint32_t offset, uint32_t value) {
    if (ioctlAccessor_) {
      ioctlAccessor_->write32(offset, value);
    } else {
      ioAccessor_->write32(offset, value);
    }
  }

  // The control register; bit 0x10 fails with -61046.
  uint32_t checkStatus();

  void readArray32(uint32_t offset, uint32_t* destination, uint32_t count, bool check);
  void writeArray32(uint32_t offset, const uint32_t* source, uint32_t count, bool check);
  void readArray64(uint32_t offset, uint64_t* destination, uint32_t count, bool check);
  void writeArray64(uint32_t offset, const uint64_t* source, uint32_t count, bool check);
  uint64_t read64(uint32_t offset, bool check);
  void write64(uint32_t offset, uint64_t value, bool check);

  user::IIoAccessor& io() { return *ioAccessor_; }
  const std::shared_ptr<user::IIoAccessor>& ioAccessor() const { return ioAccessor_; }
  uint32_t controlRegister() const { return controlRegister_; }

 private:
  std::shared_ptr<user::IIoAccessor> ioAccessor_;
  // The same object when it is the kernel's IO accessor, found once here.
  user::IoAccessorIoctl* ioctlAccessor_;
  uint32_t controlRegister_;
};

// Exchanges the two 32-bit halves: the FPGA keeps the high word first.
constexpr uint64_t swapWordHalves(uint64_t value) { return (value << 32) | (value >> 32); }

}  // namespace cvzeru
