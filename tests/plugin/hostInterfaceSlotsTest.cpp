// The host calls the device list and device by slot number: each operation
// must stay in its slot.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "cvmalenoostrau/include/IDeviceList.h"
#include "plugin/virtualSlot.h"

namespace plugintest {
namespace {

using slottest::slotOf;

// Pins the position of each virtual method in the three interfaces the host calls, counting from 0
// in each. The host's side is fixed, so inserting or reordering a method breaks it even though the
// plugin still builds. A new method placed before getCount, for example, would move that one from
// 3 to 4 and shift all that follow.
TEST(HostInterfaceSlots, DeviceList) {
  using cvzeru::IDeviceList;
  EXPECT_EQ(slotOf(&IDeviceList::getInterfaceVersion), 0);
  EXPECT_EQ(slotOf(&IDeviceList::hasChanged), 1);
  EXPECT_EQ(slotOf(&IDeviceList::refresh), 2);
  EXPECT_EQ(slotOf(&IDeviceList::getCount), 3);
  EXPECT_EQ(slotOf(&IDeviceList::getDevice), 4);
  EXPECT_EQ(slotOf(&IDeviceList::release), 5);
  EXPECT_EQ(slotOf(&IDeviceList::addChangeHandler), 6);
  EXPECT_EQ(slotOf(&IDeviceList::removeChangeHandler), 7);
}

TEST(HostInterfaceSlots, Device) {
  using cvzeru::IDevice;
  EXPECT_EQ(slotOf(&IDevice::getInterfaceVersion), 0);
  EXPECT_EQ(slotOf(&IDevice::getPersistentToken), 1);
  EXPECT_EQ(slotOf(&IDevice::getPciLocationCode), 2);
  EXPECT_EQ(slotOf(&IDevice::setResourceNumber), 3);
  EXPECT_EQ(slotOf(&IDevice::getResourceNumber), 4);
  EXPECT_EQ(slotOf(&IDevice::getConstantOne), 5);
  EXPECT_EQ(slotOf(&IDevice::getPxiSlotName), 6);
  EXPECT_EQ(slotOf(&IDevice::getAlias), 7);
  EXPECT_EQ(slotOf(&IDevice::setAlias), 8);
  EXPECT_EQ(slotOf(&IDevice::openFpgaSession), 9);
}

TEST(HostInterfaceSlots, ChangeNotificationHandler) {
  // The plugin makes this call on an object the host supplies, so here the slot has to match the
  // host's own table.
  EXPECT_EQ(slotOf(&cvzeru::IChangeNotificationHandler::notifyChange), 0);
}

}  // namespace
}  // namespace plugintest
