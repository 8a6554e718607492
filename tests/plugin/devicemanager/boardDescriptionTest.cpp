// How a board is named and located: model table, tokens, slot names, location codes.
#include <gtest/gtest.h>

#include "cvmalenoostrau/source/pciModelNameIdentifierCodegen.h"
#include "halvex/user/devicemanager/boardDescription.h"

namespace {

// Checks the pure functions that describe a board, with fixed inputs and no simulated hardware:
// ids go to a model name, and that name goes into a token with either the chassis and slot or the
// PCI slot path.
struct ModelCase {
  uint32_t vendor, device, subsystem;
  const char* model;
};

// All three ids must match. Subsystem 0x3B23 has a name under 0x1F5B/0x5A3E, yet a changed vendor
// or device id alone turns the same subsystem into "Unknown device".
TEST(ModelName, FromTheSubsystemTableOnlyForTheProductsIds) {
  const ModelCase cases[] = {
      {0x1F5B, 0x5A3E, 0x3B21, "CV PXIe-4521K"},  {0x1F5B, 0x5A3E, 0x3B22, "CV PXIe-4522K"},
      {0x1F5B, 0x5A3E, 0x3B23, "CV PXIe-4525K"},  {0x1F5B, 0x5A3E, 0x3B2F, "CV PXIe-4526K"},
      {0x1F5B, 0x5A3E, 0x3B24, "Unknown device"}, {0x1F5C, 0x5A3E, 0x3B23, "Unknown device"},
      {0x1F5B, 0x5A3F, 0x3B23, "Unknown device"},
  };
  const cvmalenoostrak::PciModelNameIdentifierCodegen names;
  for (const ModelCase& c : cases) {
    EXPECT_EQ(names.getModelName(c.vendor, c.device, c.subsystem), c.model) << std::hex << c.subsystem;
  }
}

TEST(PciLocationCode, PacksBusDeviceAndFunction) {
  // The bus sits in bits 16 to 23, the device is subtracted from 0xFF in bits 8 to 15, and the
  // function is the low byte. Device 1 thus gives FE, and function 2 gives 02.
  EXPECT_EQ(cvzeru::makePciLocationCode(3, 0, 0), 0x1003FF00u);
  EXPECT_EQ(cvzeru::makePciLocationCode(0x12, 1, 2), 0x1012FE02u);
}

TEST(PersistentToken, InAChassisAndOnAPciSlotPath) {
  EXPECT_EQ(cvzeru::makeChassisToken("CV PXIe-4522K", 1, 4), "Model=CV PXIe-4522K;Chassis=1;Slot=4");
  EXPECT_EQ(cvzeru::makePxiSlotName(1, 4), "PXI1Slot4");
  EXPECT_EQ(cvzeru::makePxiSlotName(12, 17), "PXI12Slot17");
  EXPECT_EQ(cvzeru::makePciSlotPathToken("Unknown device", "0000:00:1c.0/0000:03:00.0"),
            "Model=Unknown device;PCISlotPath=0000:00:1c.0/0000:03:00.0");
}

}  // namespace
