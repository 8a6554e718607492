// A board's PCI address as the PXI chassis query library takes it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace cvulmo {

struct DeviceAddress {
  uint32_t reserved = 0;  // always 0
  uint32_t bus = 0;
  uint32_t device = 0;
  uint32_t function = 0;
};

static_assert(sizeof(DeviceAddress) == 16);
static_assert(offsetof(DeviceAddress, reserved) == 0);
static_assert(offsetof(DeviceAddress, bus) == 4);
static_assert(offsetof(DeviceAddress, device) == 8);
static_assert(offsetof(DeviceAddress, function) == 12);

}  // namespace cvulmo
