// A device's resource number: kernel attribute 1 through a legacy session
// borrowed from the session factory for each call.
#include <gtest/gtest.h>

#include <cerrno>

#include "halvex/user/devicelist/device.h"
#include "session/sessionFixture.h"

namespace legacytest {
namespace {

using sessiontest::kBoard;
using sessiontest::Status;

// Serves as the key for both the injected failure and the request log. It has to be the request
// that an attribute read really sends, or the check for an empty log would pass without proving
// anything.
constexpr uint32_t kGetAttributeRequest = 0x80208300;
constexpr uint32_t kSetAttributeRequest = 0x40208301;

class ResourceNumber : public sessiontest::SessionOnBoards {
 protected:
  // Each call builds a device with an empty cache of its own, so a second device shows what the
  // kernel holds now. The factory goes in as a plain pointer that the fixture keeps owning, so a
  // device must not outlive the test.
  cvzeru::Device newDevice() { return cvzeru::Device(board(), factory().get(), nullptr, nullptr); }
};

TEST_F(ResourceNumber, ReadOnceThenAnsweredFromTheCache) {
  cvsim::setAttribute(kBoard, 1, 4);
  cvzeru::Device device = newDevice();
  EXPECT_EQ(device.getResourceNumber(), 4u);
  // The kernel value changes behind the first device, which still answers 4; only a device that
  // has not read yet sees 6.
  cvsim::setAttribute(kBoard, 1, 6);
  EXPECT_EQ(device.getResourceNumber(), 4u);
  EXPECT_EQ(newDevice().getResourceNumber(), 6u);
}

TEST_F(ResourceNumber, AFailedReadAnswersAllOnesAndIsAskedAgain) {
  cvsim::setAttribute(kBoard, 1, 3);
  // The failure is injected for one request, so the second read gets through and finds the 3.
  cvsim::injectDriverStatus(kGetAttributeRequest, -52008, 1, kBoard);
  cvzeru::Device device = newDevice();
  EXPECT_EQ(device.getResourceNumber(), 0xFFFFFFFFu);
  EXPECT_EQ(device.getResourceNumber(), 3u);
}

TEST_F(ResourceNumber, ASetReachesTheKernelAndIsCachedOnlyWhenAccepted) {
  cvzeru::Device device = newDevice();
  Status status;
  device.setResourceNumber(9, &status);
  ASSERT_EQ(status.code, 0);
  uint32_t value = 0;
  ASSERT_TRUE(cvsim::getAttribute(kBoard, 1, value));
  EXPECT_EQ(value, 9u);
  // Cleared after the set, so a request found below could only come from the read.
  cvsim::clearRequestLog();
  EXPECT_EQ(device.getResourceNumber(), 9u);
  EXPECT_TRUE(cvsim::requestLog(kGetAttributeRequest).empty()) << "answered from the cache";

  cvzeru::Device refusing = newDevice();
  // After the refused 12 the device has no cached value, so its read goes to the kernel, which
  // still holds the 9 written through the first device.
  cvsim::injectErrno(kSetAttributeRequest, EIO, 1, kBoard);
  Status refused;
  refusing.setResourceNumber(12, &refused);
  EXPECT_TRUE(refused.isFail());
  EXPECT_EQ(refusing.getResourceNumber(), 9u) << "a refused value is not cached";

  Status failed;
  // A status that has already failed makes the set do nothing, so the kernel stays at 9.
  failed.setCode(-52003);
  refusing.setResourceNumber(13, &failed);
  ASSERT_TRUE(cvsim::getAttribute(kBoard, 1, value));
  EXPECT_EQ(value, 9u);
}

TEST_F(ResourceNumber, EveryBorrowedSessionIsReleased) {
  cvsim::setAttribute(kBoard, 1, 2);
  for (int i = 0; i < 3; ++i) {
    cvzeru::Device device = newDevice();
    EXPECT_EQ(device.getResourceNumber(), 2u);
    Status status;
    device.setResourceNumber(2, &status);
  }
  EXPECT_EQ(cvsim::fpgaView(kBoard).kernelSessions, 0);
}

TEST_F(ResourceNumber, ABoardNoLongerThereFailsTheBorrow) {
  // The board information is copied so that only this device loses its path and the fixture's own
  // board stays usable.
  auto gone = std::make_shared<cvzeru::DeviceInfo>(*board());
  gone->interfacePath = "/dev/cv/nowhere";
  cvzeru::Device device(gone, factory().get(), nullptr, nullptr);
  EXPECT_EQ(device.getResourceNumber(), 0xFFFFFFFFu);
  Status status;
  device.setResourceNumber(1, &status);
  EXPECT_EQ(status.code, -52006);
}

}  // namespace
}  // namespace legacytest
