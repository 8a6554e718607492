// Each PXI query item class keeps its operations in the slots the other
// parts of the system and its callers count on.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "plugin/pxiquery/fakeUlmoLibrary.h"
#include "pxiquery/pxiItems.h"
#include "plugin/virtualSlot.h"

namespace pxitest {
namespace {

using slottest::slotOf;

// A kind's own attribute slots, beside the item's const forms.
template <class Kind>
int u32AttributeSlot() {
  // The cast picks the non-const overload; without it the name would be ambiguous, as the item's
  // const form is visible beside it.
  return slotOf(static_cast<uint32_t (Kind::*)(uint32_t)>(&Kind::getU32Attribute));
}
template <class Kind>
int stringAttributeSlot() {
  return slotOf(static_cast<const char* (Kind::*)(uint32_t)>(&Kind::getStringAttribute));
}

// These three slots are shared by all the kinds, whose own operations therefore start at slot 5. A
// virtual function added to or moved within Item shifts every number below.
TEST(PxiItemSlots, Item) {
  EXPECT_EQ(slotOf(&cvulmo::Item::getU32Attribute), 2);
  EXPECT_EQ(slotOf(&cvulmo::Item::getStringAttribute), 3);
  EXPECT_EQ(slotOf(&cvulmo::Item::getItems), 4);
}

// Slots follow the order in which virtual functions are declared, so reordering Session's
// declarations breaks callers built against the old layout even though the source still compiles.
TEST(PxiItemSlots, Session) {
  using cvulmo::Session;
  EXPECT_EQ(slotOf(&Session::openDeviceByAddress), 5);
  EXPECT_EQ(slotOf(&Session::openChassisByNumber), 6);
  EXPECT_EQ(slotOf(&Session::getChassis), 7);
  EXPECT_EQ(u32AttributeSlot<Session>(), 8);
  EXPECT_EQ(stringAttributeSlot<Session>(), 9);
  EXPECT_EQ(slotOf(&Session::waitForSessionInvalidation), 10);
  EXPECT_EQ(slotOf(&Session::cancelWaitForInvalidation), 11);
}

TEST(PxiItemSlots, Device) {
  using cvulmo::Device;
  EXPECT_EQ(slotOf(&Device::getContainingSlot), 5);
  EXPECT_EQ(slotOf(&Device::getContainingChassis), 6);
  EXPECT_EQ(slotOf(&Device::getAddress), 7);
  // A device has three operations of its own ahead of its attribute forms, which puts them at 8
  // and 9; the slot, trigger bridge and chassis kinds have them first, at 5 and 6.
  EXPECT_EQ(u32AttributeSlot<Device>(), 8);
  EXPECT_EQ(stringAttributeSlot<Device>(), 9);
}

// These three kinds agree on slots 5 and 6 but differ from 7 on: slot 7 is getDevices,
// getContainingChassis or getSlots depending on the kind.
TEST(PxiItemSlots, SlotTriggerBridgeAndChassis) {
  EXPECT_EQ(u32AttributeSlot<cvulmo::Slot>(), 5);
  EXPECT_EQ(stringAttributeSlot<cvulmo::Slot>(), 6);
  EXPECT_EQ(u32AttributeSlot<cvulmo::TriggerBridge>(), 5);
  EXPECT_EQ(stringAttributeSlot<cvulmo::TriggerBridge>(), 6);
  EXPECT_EQ(u32AttributeSlot<cvulmo::Chassis>(), 5);
  EXPECT_EQ(stringAttributeSlot<cvulmo::Chassis>(), 6);
  EXPECT_EQ(slotOf(&cvulmo::Slot::getDevices), 7);
  EXPECT_EQ(slotOf(&cvulmo::Slot::getContainingChassis), 8);
  EXPECT_EQ(slotOf(&cvulmo::TriggerBridge::getContainingChassis), 7);
  EXPECT_EQ(slotOf(&cvulmo::Chassis::getSlots), 7);
  EXPECT_EQ(slotOf(&cvulmo::Chassis::getTriggerBridges), 8);
}

// The kind's own slots answer as the item's do.
TEST(PxiItemSlots, OwnAttributeSlotsReachTheLibrary) {
  FakeUlmoLibrary library;
  cvulmo::Slot slot(9, library);
  // The const reference selects the item's const form, while the plain object selects the kind's
  // own one.
  const cvulmo::Slot& asConst = slot;
  EXPECT_EQ(slot.getU32Attribute(0x2005), asConst.getU32Attribute(0x2005));
  EXPECT_STREQ(slot.getStringAttribute(1), "text");
  // Equal answers alone would not show that both forms asked the library; two counted calls do.
  EXPECT_EQ(library.calls["getU32Attribute"], 2);
  // Set only now, so that the reads above succeed and the same id then fails through the kind's
  // own form.
  library.failingAttribute = 0x2005;
  EXPECT_THROW(slot.getU32Attribute(0x2005), cverr::ExceptionBase);
}

}  // namespace
}  // namespace pxitest
