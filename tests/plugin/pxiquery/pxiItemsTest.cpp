// The PXI query items over a library in memory: handle ownership, the
// container walk and failures thrown with the library's status.
#include <gtest/gtest.h>

#include <set>

#include "errors/exception.h"
#include "plugin/pxiquery/fakeUlmoLibrary.h"
#include "pxiquery/pxiItems.h"

namespace pxitest {
namespace {

TEST(PxiItem, CopyingAZeroHandleMakesNoLibraryCall) {
  FakeUlmoLibrary library;
  {
    cvulmo::Device original(0, library);
    cvulmo::Device copy(original);
    EXPECT_EQ(copy.handle(), 0u);
    EXPECT_EQ(library.calls["duplicate"], 0);
  }
  // Original and copy each close their zero handle, which makes two.
  EXPECT_EQ(library.calls["close"], 2) << "a zero handle is still closed";
}

TEST(PxiItem, CopiesOwnIndependentHandles) {
  FakeUlmoLibrary library;
  {
    cvulmo::Device original(42, library);
    cvulmo::Device copy(original);
    EXPECT_EQ(library.calls["duplicate"], 1);
    // The copy holds the duplicate's handle, 1001 here, not the original's 42.
    EXPECT_NE(copy.handle(), original.handle());
  }
  ASSERT_EQ(library.closed.size(), 2u);
  EXPECT_NE(library.closed[0], library.closed[1]);
}

TEST(PxiItem, AFailedDuplicateIsThrown) {
  FakeUlmoLibrary library;
  library.failingCall = "duplicate";
  library.failingOccurrence = 1;
  cvulmo::Slot original(42, library);
  // The copy constructor must throw rather than leave a slot with a zero handle.
  EXPECT_THROW(cvulmo::Slot copy(original), cverr::ExceptionBase);
}

TEST(PxiItem, ThreeSlotsOfAChassis) {
  FakeUlmoLibrary library;
  // 77 is the container handle the fake library gives for every item.
  library.containers[77] = {11, 12, 13};
  {
    cvulmo::Chassis chassis(5, library);
    const std::vector<cvulmo::Slot> slots = chassis.getSlots();
    ASSERT_EQ(slots.size(), 3u);
    EXPECT_EQ(library.calls["ItemIterator_nextItem"], 3);
    // The end is asked for before each of the three steps and once more to stop the walk, hence 4.
    EXPECT_EQ(library.calls["ItemIterator_end"], 4);
    EXPECT_EQ(library.calls["duplicate"], 3);
    // Each item handle is wrapped in a temporary, duplicated into the vector and then closed, so
    // the slots returned hold fresh handles and not 11, 12 and 13.
    EXPECT_EQ(library.calls["close"], 3) << "the temporaries";
    EXPECT_EQ(library.calls["destroyItemContainer"], 1);
    std::set<uint64_t> handles;
    for (const cvulmo::Slot& slot : slots) handles.insert(slot.handle());
    EXPECT_EQ(handles.size(), 3u);
  }
  // The three temporaries, the three slots and the chassis: 3 + 3 + 1 = 7.
  EXPECT_EQ(library.calls["close"], 7) << "three slots and the chassis";
}

TEST(PxiItem, AFailedStepOfTheWalkClosesWhatWasCollected) {
  FakeUlmoLibrary library;
  library.containers[77] = {11, 12, 13};
  library.failingCall = "ItemIterator_nextItem";
  // The first item is collected before the second step fails, so there is something to clean up.
  library.failingOccurrence = 2;
  cvulmo::Chassis chassis(5, library);
  try {
    chassis.getSlots();
    FAIL() << "the failure must be thrown";
  } catch (const cverr::ExceptionBase& failure) {
    EXPECT_EQ(failure.code(), -52006);
  }
  EXPECT_EQ(library.calls["destroyItemContainer"], 1);
  EXPECT_EQ(library.calls["duplicate"], 1);
  // The chassis is still alive here, so its own close is not among the two.
  EXPECT_EQ(library.calls["close"], 2) << "the first temporary and the first slot";
}

TEST(PxiItem, GetAddressReadsFunctionDeviceBusAndStopsAtAFailure) {
  FakeUlmoLibrary library;
  cvulmo::Device device(9, library);
  const cvulmo::DeviceAddress address = device.getAddress();
  // The order of the reads is part of the check: function, then device, then bus.
  EXPECT_EQ(library.attributeReads, (std::vector<uint32_t>{0x3002, 0x3001, 0x3000}));
  EXPECT_EQ(address.reserved, 0u);
  // The fake library answers id + 1, so 0x3001 shows that bus came from attribute 0x3000 and was
  // not swapped with another field.
  EXPECT_EQ(address.bus, 0x3001u);
  EXPECT_EQ(address.device, 0x3002u);
  EXPECT_EQ(address.function, 0x3003u);

  // Cleared so that the second comparison sees only the reads of the failing call.
  library.attributeReads.clear();
  library.failingAttribute = 0x3001;
  EXPECT_THROW(device.getAddress(), cverr::ExceptionBase);
  EXPECT_EQ(library.attributeReads, (std::vector<uint32_t>{0x3002, 0x3001})) << "0x3000 is not read";
}

TEST(PxiItem, SessionOpensAndFindsDevicesByAddress) {
  FakeUlmoLibrary library;
  cvulmo::Session session(0, library);
  // Given handle 0, the session opens one itself, and the fake library answers 1.
  EXPECT_EQ(session.handle(), 1u);
  EXPECT_TRUE(session.isValid());
  cvulmo::DeviceAddress address;
  address.bus = 3;
  const cvulmo::Device device = session.openDeviceByAddress(address);
  EXPECT_NE(device.handle(), 0u);
  const cvulmo::Slot slot = device.getContainingSlot();
  // The expected value is the attribute id plus 1, so this also pins kSlotPositionAttribute to
  // 0x2005.
  EXPECT_EQ(slot.getU32Attribute(cvulmo::kSlotPositionAttribute), 0x2006u);
}

TEST(PxiItem, AFailedSessionOpenIsThrown) {
  FakeUlmoLibrary library;
  library.failingCall = "openPXISession";
  library.failingOccurrence = 1;
  // The open happens in the constructor, so a failure leaves no session object behind.
  EXPECT_THROW(cvulmo::Session(0, library), cverr::ExceptionBase);
}

}  // namespace
}  // namespace pxitest
