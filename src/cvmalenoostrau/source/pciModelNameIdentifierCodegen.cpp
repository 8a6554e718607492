/*
 * Finds a board's name by its subsystem ID, but only once vendor and device ID both match the
 * product's own pair.
 */
#include "cvmalenoostrau/source/pciModelNameIdentifierCodegen.h"

namespace cvmalenoostrak {
namespace {

constexpr uint32_t kVendorId = 0x1F5B;
constexpr uint32_t kDeviceId = 0x5A3E;

struct ModelName {
  uint32_t subsystemId;
  const char* name;
};

constexpr ModelName kModelNames[] = {
    {0x3B21, "CV PXIe-4521K"},
    {0x3B22, "CV PXIe-4522K"},
    {0x3B23, "CV PXIe-4525K"},
    {0x3B2F, "CV PXIe-4526K"},
};

}  // namespace

std::string PciModelNameIdentifierCodegen::getModelName(uint32_t vendorId, uint32_t deviceId,
                                                        uint32_t subsystemId) const {
  if (vendorId == kVendorId && deviceId == kDeviceId) {
    for (const ModelName& model : kModelNames) {
      // 0x3B23 gives "CV PXIe-4525K"; the same subsystem ID under another vendor never reaches
      // this loop.
      if (model.subsystemId == subsystemId) return model.name;
    }
  }
  return "Unknown device";
}

}  // namespace cvmalenoostrak
