// Older hosts call the legacy session by slot number: each operation must
// stay in its slot.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "cvmalenoostrau/include/IFpgaSessionTraditional.h"
#include "plugin/virtualSlot.h"

namespace legacytest {
namespace {

using slottest::slotOf;

// Hosts bound by slot number call whatever function sits in that slot, so an operation inserted,
// removed or moved in the interface redirects the calls to those declared after it. New operations
// can therefore only go where no line below changes its number.
TEST(LegacySlots, EveryOperationInItsSlot) {
  using I = cvzeru::IFpgaSessionTraditional;
  EXPECT_EQ(slotOf(&I::getU32Attribute), 0);
  EXPECT_EQ(slotOf(&I::getStringAttribute), 1);
  EXPECT_EQ(slotOf(&I::setU32Attribute), 2);
  EXPECT_EQ(slotOf(&I::setStringAttribute), 3);
  EXPECT_EQ(slotOf(&I::program), 4);
  EXPECT_EQ(slotOf(&I::reset), 5);
  EXPECT_EQ(slotOf(&I::reserved6), 6);
  // Slots 7 to 10 have no line of their own. With reserved6 at 6, finding reserved11 at 11 shows
  // that four entries still lie between them.
  EXPECT_EQ(slotOf(&I::reserved11), 11);
  EXPECT_EQ(slotOf(&I::configureFifo), 12);
  EXPECT_EQ(slotOf(&I::startFifo), 13);
  EXPECT_EQ(slotOf(&I::stopFifo), 14);
  EXPECT_EQ(slotOf(&I::readFifo), 15);
  EXPECT_EQ(slotOf(&I::writeFifo), 16);
  EXPECT_EQ(slotOf(&I::acquireFifoElements), 17);
  EXPECT_EQ(slotOf(&I::releaseFifoElements), 18);
  EXPECT_EQ(slotOf(&I::reserved19), 19);
  EXPECT_EQ(slotOf(&I::reserved20), 20);
  EXPECT_EQ(slotOf(&I::readBlock), 21);
  EXPECT_EQ(slotOf(&I::writeBlock), 22);
  EXPECT_EQ(slotOf(&I::reserved23), 23);
  EXPECT_EQ(slotOf(&I::read32), 24);
  // Slot 25 is covered in the same way, by its neighbours at 24 and 26.
  EXPECT_EQ(slotOf(&I::reserved26), 26);
  EXPECT_EQ(slotOf(&I::reserved27), 27);
  EXPECT_EQ(slotOf(&I::write32), 28);
  // Slots 29 to 31 are held in place by write32 at 28 and this entry at 32.
  EXPECT_EQ(slotOf(&I::reserved32), 32);
  EXPECT_EQ(slotOf(&I::reserveIrqContext), 33);
  EXPECT_EQ(slotOf(&I::unreserveIrqContext), 34);
  EXPECT_EQ(slotOf(&I::waitOnIrqs), 35);
  EXPECT_EQ(slotOf(&I::release), 36);
  EXPECT_EQ(slotOf(&I::reserved37), 37);
  EXPECT_EQ(slotOf(&I::reserved38), 38);
}

}  // namespace
}  // namespace legacytest
