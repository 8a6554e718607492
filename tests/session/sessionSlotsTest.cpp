// The host calls the FPGA session by slot number: every operation must stay
// in its slot, whichever interface level the host holds.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "cvmalenoostrau/include/IFpgaSession.h"
#include "plugin/virtualSlot.h"

namespace sessiontest {
namespace {

using slottest::slotOf;

using cvzeru::IFpgaSession240;

// The expected numbers are written out by hand, so inserting, removing or moving a virtual
// function in the interface makes the checks behind that point fail. Slots 6 to 49, between close
// and download, belong to the typed register accesses of the next test.
TEST(FpgaSessionSlots, ControlAndLifecycle) {
  EXPECT_EQ(slotOf(&IFpgaSession240::getInterfaceVersion), 0);
  EXPECT_EQ(slotOf(&IFpgaSession240::createTraditionalSession), 1);
  EXPECT_EQ(slotOf(&IFpgaSession240::clone), 2);
  EXPECT_EQ(slotOf(&IFpgaSession240::open), 3);
  EXPECT_EQ(slotOf(&IFpgaSession240::release), 4);
  EXPECT_EQ(slotOf(&IFpgaSession240::close), 5);
  EXPECT_EQ(slotOf(&IFpgaSession240::download), 50);
  EXPECT_EQ(slotOf(&IFpgaSession240::reset), 51);
  EXPECT_EQ(slotOf(&IFpgaSession240::abort), 52);
  EXPECT_EQ(slotOf(&IFpgaSession240::run), 53);
  EXPECT_EQ(slotOf(&IFpgaSession240::reserveIrqContext), 54);
  EXPECT_EQ(slotOf(&IFpgaSession240::unreserveIrqContext), 55);
  EXPECT_EQ(slotOf(&IFpgaSession240::waitOnIrqs), 56);
  EXPECT_EQ(slotOf(&IFpgaSession240::acknowledgeIrqs), 57);
}

// Each family takes 11 consecutive slots in the same element order, so a slot is the family's
// first slot plus the element's position. Bool is at position 0, U64 at 4, I8 at 5 and Dbl at 10:
// writeU64 is 17 + 4 = 21 and writeArrayDbl is 39 + 10 = 49. A new element type inside a family
// would shift the families after it.
TEST(FpgaSessionSlots, TypedFamiliesInElementOrder) {
  EXPECT_EQ(slotOf(&IFpgaSession240::readBool), 6);
  EXPECT_EQ(slotOf(&IFpgaSession240::readDbl), 16);
  EXPECT_EQ(slotOf(&IFpgaSession240::writeBool), 17);
  EXPECT_EQ(slotOf(&IFpgaSession240::writeU64), 21);
  EXPECT_EQ(slotOf(&IFpgaSession240::readArrayBool), 28);
  EXPECT_EQ(slotOf(&IFpgaSession240::readArrayI8), 33);
  EXPECT_EQ(slotOf(&IFpgaSession240::writeArrayBool), 39);
  EXPECT_EQ(slotOf(&IFpgaSession240::writeArrayDbl), 49);
  EXPECT_EQ(slotOf(&IFpgaSession240::readFifoBool), 61);
  EXPECT_EQ(slotOf(&IFpgaSession240::writeFifoBool), 72);
  EXPECT_EQ(slotOf(&IFpgaSession240::acquireFifoReadElementsBool), 83);
  EXPECT_EQ(slotOf(&IFpgaSession240::acquireFifoWriteElementsBool), 94);
  EXPECT_EQ(slotOf(&IFpgaSession240::acquireFifoWriteElementsDbl), 104);
}

TEST(FpgaSessionSlots, FifosQueriesAndTheLaterLevels) {
  EXPECT_EQ(slotOf(&IFpgaSession240::configureFifo), 58);
  EXPECT_EQ(slotOf(&IFpgaSession240::startFifo), 59);
  EXPECT_EQ(slotOf(&IFpgaSession240::stopFifo), 60);
  EXPECT_EQ(slotOf(&IFpgaSession240::releaseFifoElements), 105);
  EXPECT_EQ(slotOf(&IFpgaSession240::getBitfileXml), 106);
  // The reserved members are checked like the others because they hold their places: without this
  // one, getBitfileSignature and what follows it would move down by one slot.
  EXPECT_EQ(slotOf(&IFpgaSession240::reserved107), 107);
  EXPECT_EQ(slotOf(&IFpgaSession240::getBitfileSignature), 108);
  EXPECT_EQ(slotOf(&IFpgaSession240::findRegister), 109);
  EXPECT_EQ(slotOf(&IFpgaSession240::findFifo), 110);
  EXPECT_EQ(slotOf(&IFpgaSession240::getP2PEndpointId), 111);
  EXPECT_EQ(slotOf(&IFpgaSession240::handleRequest), 112);
  // The step from 112 to 115 is intended; the last test accounts for the two slots between.
  EXPECT_EQ(slotOf(&IFpgaSession240::setFifoProperty), 115);
  EXPECT_EQ(slotOf(&IFpgaSession240::getFifoProperty), 116);
  EXPECT_EQ(slotOf(&IFpgaSession240::commitFifoConfiguration), 117);
  EXPECT_EQ(slotOf(&IFpgaSession240::getFpgaState), 118);
  EXPECT_EQ(slotOf(&IFpgaSession240::readFifoComposite), 119);
  EXPECT_EQ(slotOf(&IFpgaSession240::acquireFifoWriteElementsComposite), 122);
  EXPECT_EQ(slotOf(&IFpgaSession240::reserved123), 123);
  EXPECT_EQ(slotOf(&IFpgaSession240::acquireFifoReadRegion), 124);
  EXPECT_EQ(slotOf(&IFpgaSession240::acquireFifoWriteRegion), 125);
  EXPECT_EQ(slotOf(&IFpgaSession240::releaseFifoRegion), 126);
  EXPECT_EQ(slotOf(&IFpgaSession240::unconfigureFifo), 127);
  EXPECT_EQ(slotOf(&IFpgaSession240::mapP2PSink), 128);
  EXPECT_EQ(slotOf(&IFpgaSession240::getMemoryBlock), 129);
  EXPECT_EQ(slotOf(&IFpgaSession240::getHmbInfo), 130);
  EXPECT_EQ(slotOf(&IFpgaSession240::reserved131), 131);
}

// The destructor pair sits between handleRequest and setFifoProperty.
TEST(FpgaSessionSlots, TheDestructorsTakeSlots113And114) {
  // C++ gives no pointer to a destructor, so its position is inferred from the neighbours: 112 + 3
  // = 115 leaves room for exactly two entries. That matches the Itanium C++ ABI, where a virtual
  // destructor takes two slots, one for destroying the object and one for also deleting it.
  EXPECT_EQ(slotOf(&IFpgaSession240::handleRequest) + 3, slotOf(&IFpgaSession240::setFifoProperty));
}

}  // namespace
}  // namespace sessiontest
