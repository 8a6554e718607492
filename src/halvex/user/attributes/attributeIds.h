// Device attribute ids that the system itself asks for.
#pragma once

#include <cstdint>

namespace cvzeru {

enum : uint32_t {
  kU32ResourceNumber = 1,
  kU32PciSubsystemId = 2,
  kU32FpgaOwner = 84,
  kU32NumaNode = 92,
};

enum : uint32_t {
  kStringProductName = 0,
  kStringFpgaOwner = 1,
  kStringFpgaTargetClass = 6,
};

}  // namespace cvzeru
