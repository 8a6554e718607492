// One FPGA register: what it holds and where it sits.
#pragma once

#include <cstdint>

#include "halvex/user/bitfile/resourceDescriptor.h"

namespace cvzeru {

class RegisterInfo {
 public:
  RegisterInfo() = default;
  RegisterInfo(const RegisterDescriptor& descriptor, uint32_t baseOffset, uint32_t offset, bool accessMayTimeout)
      : descriptor(descriptor), baseOffset(baseOffset), offset(offset), accessMayTimeout(accessMayTimeout) {}
  virtual ~RegisterInfo() = default;
  RegisterInfo(const RegisterInfo&) = default;
  RegisterInfo& operator=(const RegisterInfo&) = default;

  RegisterDescriptor descriptor;
  // The bitfile's register base, the same for every register of a bitfile.
  uint32_t baseOffset = 0;
  uint32_t offset = 0;
  bool accessMayTimeout = false;
};

}  // namespace cvzeru
