// The device-interface proxy base on a simulated board's node.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "boardNodes.h"
#include "cvbremo/protons/devices/tDeviceInterfaceProxy.h"
#include "cvsim/control.h"
#include "errors/exception.h"
#include "objects/codegen/cvmalenoostrau/AutoOpenCloseInterfaceProxy.h"
#include "objects/codegen/cvmalenoostrau/tInterfaceProxy_cvmalenoostra.h"

namespace {

using namespace driverTests;
using nCVBREMOS100::tStatus;
using nCVMALENOOSTRAU_24_0::nCVBREMO000::tDeviceInterfaceProxy;
using nCVMALENOOSTRAU_24_0::nCVBREMO000::tMapping;

// Drives the device proxy against simulated boards and checks it from two sides: the status and
// result the caller gets, and the request log the simulator keeps. The fixture opens board0's node
// and then empties that log, so its tests see just their own requests. Failures are provoked by
// injected errno values, a missing node, a foreign request code or a closed proxy, and are
// expected as negative status codes. The last two tests cover the wrapper that opens in its
// constructor and closes in its destructor.
constexpr uint32_t kRead32 = 0x80208316;

class OpenProxy : public testing::Test {
 protected:
  void SetUp() override {
    // Injections live in the simulator, not in the fixture, so one left behind by another test
    // could make this open fail.
    cvsim::clearInjections();
    proxy.open(nodePath("board0", kProductClass).c_str(), status);
    ASSERT_EQ(status.code, 0);
    ASSERT_TRUE(proxy.isOpen());
    // Opening a node is logged too, and some tests expect an empty log or exactly one entry.
    cvsim::clearRequestLog();
  }
  void TearDown() override { cvsim::clearInjections(); }

  // One read32 request through the bare ioctl.
  uint32_t read32(uint32_t offset, tStatus& requestStatus) {
    // Both directions carry two words: the offset goes out in the first input word and the
    // register value comes back in the first output word.
    const uint32_t input[2] = {offset, 0};
    uint32_t output[2] = {};
    proxy.ioctl(kRead32, input, sizeof input, output, sizeof output, requestStatus);
    return output[0];
  }

  // A failed status stops later proxy calls, so a test that provokes an error here does so with
  // its last call, or passes a status of its own.
  tStatus status;
  tDeviceInterfaceProxy proxy;
};

TEST(DeviceProxyOpen, AMissingNodeIsNotFoundAndLeavesTheProxyClosed) {
  tStatus status;
  tDeviceInterfaceProxy proxy;
  proxy.open("/dev/cv/nothing\\cvmalenoostrak_cvmalenoostra\\0", status);
  EXPECT_EQ(status.code, -52006);
  EXPECT_STREQ(status.component, "cvmalenoo");
  EXPECT_FALSE(proxy.isOpen());
  EXPECT_EQ(proxy.close(), 0);
}

TEST_F(OpenProxy, RequestReachesTheDriverThroughTheDescriptor) {
  cvsim::writeRegister("board0", 0x40, 0xCAFEF00D);
  EXPECT_EQ(read32(0x40, status), 0xCAFEF00Du);
  EXPECT_EQ(status.code, 0);
  const auto log = cvsim::requestLog(kRead32);
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].inputSize, 8u);
  EXPECT_EQ(log[0].outputSize, 8u);
  // Offset 0x40 as a little-endian word, then the zero second word.
  EXPECT_EQ(log[0].input, (std::vector<uint8_t>{0x40, 0, 0, 0, 0, 0, 0, 0}));
}

TEST_F(OpenProxy, AFailedStatusIssuesNoSystemCall) {
  tStatus failed;
  failed.setCode(-52005);
  tMapping mapping;
  char buffer[4];
  // With an error already in the status, ioctl, read and write return 0 and map returns null. The
  // 0 from read and write differs from the -1 of a system call that was made and failed.
  EXPECT_EQ(proxy.ioctl(kRead32, nullptr, 0, nullptr, 0, failed), 0u);
  EXPECT_EQ(proxy.read(buffer, sizeof buffer, failed), 0);
  EXPECT_EQ(proxy.write(buffer, sizeof buffer, failed), 0);
  EXPECT_EQ(proxy.map(0, 4096, 1, mapping, failed), nullptr);
  EXPECT_EQ(failed.code, -52005);
  EXPECT_TRUE(cvsim::requestLog().empty());
}

struct ErrnoCase {
  int errnoValue;
  int32_t code;
};

class InjectedErrno : public OpenProxy, public testing::WithParamInterface<ErrnoCase> {};

TEST_P(InjectedErrno, BecomesItsStatusCode) {
  // The errno is tied to this one request code, so other requests are unaffected.
  cvsim::injectErrno(kRead32, GetParam().errnoValue);
  read32(0, status);
  EXPECT_EQ(status.code, GetParam().code);
  EXPECT_STREQ(status.component, "cvmalenoo");
  // The status names the source file that raised it, which shows that the errno was translated in
  // the proxy.
  EXPECT_NE(std::strstr(status.file, "tDeviceInterfaceProxy"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(ErrnoTable, InjectedErrno,
                         testing::Values(ErrnoCase{ENOTTY, -52002}, ErrnoCase{131, -52008},
                                         ErrnoCase{ETIMEDOUT, -52007}, ErrnoCase{EINVAL, -52005}));

TEST_F(OpenProxy, ARequestOfAnotherInterfaceIsRefusedByTheDriver) {
  const uint32_t input = 0;
  uint32_t output[2] = {};
  // Nothing is injected here: the driver's own refusal ends as -52002, the code ENOTTY has in the
  // table above.
  proxy.ioctl(0x208000, &input, sizeof input, output, sizeof output, status);
  EXPECT_EQ(status.code, -52002);
}

TEST_F(OpenProxy, MapTakesTheIndexModulo65536AndAccess2IsReadOnly) {
  const long page = sysconf(_SC_PAGESIZE);
  tMapping mapping;
  // 0x10001 is 65537, and 65537 modulo 65536 is 1, hence window 1 in the log.
  void* address = proxy.map(0x10001, page, 2, mapping, status);
  ASSERT_EQ(status.code, 0);
  ASSERT_NE(address, nullptr);
  EXPECT_EQ(mapping.address, address);
  EXPECT_EQ(mapping.length, static_cast<uint64_t>(page));
  const auto log = cvsim::requestLog();
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.back().operation, cvsim::Operation::map);
  EXPECT_EQ(log.back().windowIndex, 1u);
  EXPECT_EQ(log.back().protection, PROT_READ);

  // The mapping shows what the board holds in window 1.
  const cvsim::WindowView window = cvsim::windowView("board0", cvsim::Interface::product, 1);
  ASSERT_NE(window.address, nullptr);
  std::memcpy(window.address, "window1", 8);
  EXPECT_STREQ(static_cast<const char*>(address), "window1");

  proxy.unmap(mapping);
  // The emptied record is what makes a repeated unmap harmless, since unmapping an empty record
  // does nothing.
  EXPECT_EQ(mapping.address, nullptr);
  EXPECT_EQ(cvsim::requestLog().back().operation, cvsim::Operation::unmap);
}

TEST_F(OpenProxy, MapWithAccess1IsWritableAndSharedWithTheBoard) {
  const long page = sysconf(_SC_PAGESIZE);
  tMapping mapping;
  auto* address = static_cast<char*>(proxy.map(3, 2 * page, 1, mapping, status));
  ASSERT_NE(address, nullptr);
  EXPECT_EQ(cvsim::requestLog().back().protection, PROT_READ | PROT_WRITE);
  // Writing at the start of the second page shows that the mapping covers both pages. The 13 bytes
  // are twelve characters and the NUL that the string comparison needs.
  std::memcpy(address + page, "to the board", 13);
  const cvsim::WindowView window = cvsim::windowView("board0", cvsim::Interface::product, 3);
  ASSERT_GE(window.length, static_cast<size_t>(2 * page));
  EXPECT_STREQ(static_cast<const char*>(window.address) + page, "to the board");
  proxy.unmap(mapping);
}

TEST_F(OpenProxy, AFailedMapLeavesTheRecordEmpty) {
  // Map is injected by operation because it has no request code of its own, unlike an ioctl.
  cvsim::injectOperationErrno(cvsim::Operation::map, ENOMEM);
  tMapping mapping;
  EXPECT_EQ(proxy.map(0, 4096, 1, mapping, status), nullptr);
  EXPECT_EQ(status.code, -52000);
  EXPECT_EQ(mapping.address, nullptr);
}

TEST_F(OpenProxy, UnmapOfAnEmptyRecordAndCloseOfAClosedProxyDoNothing) {
  tMapping mapping;
  proxy.unmap(mapping);
  EXPECT_TRUE(cvsim::requestLog().empty());
  EXPECT_EQ(proxy.close(), 0);
  EXPECT_FALSE(proxy.isOpen());
  // The first close does reach the simulator and is logged, so the log is emptied before the
  // second one is checked.
  cvsim::clearRequestLog();
  EXPECT_EQ(proxy.close(), 0);
  EXPECT_TRUE(cvsim::requestLog().empty());
}

TEST_F(OpenProxy, ReadAndWriteReturnTheByteCountOrMinusOne) {
  char buffer[16] = "sixteen bytes..";
  // The count is the whole array: fifteen characters and the NUL.
  EXPECT_EQ(proxy.write(buffer, sizeof buffer, status), 16);
  // Zero bytes read is a valid count, not an error, so the status stays 0.
  EXPECT_EQ(proxy.read(buffer, sizeof buffer, status), 0);
  EXPECT_EQ(status.code, 0);
  cvsim::injectOperationErrno(cvsim::Operation::write, EIO);
  EXPECT_EQ(proxy.write(buffer, sizeof buffer, status), -1);
  EXPECT_EQ(status.code, -52024);
}

TEST_F(OpenProxy, ARequestOnAClosedProxyFailsAsABadDescriptor) {
  proxy.close();
  // Unlike a call with a failed status, a call on a closed proxy reports an error of its own, the
  // same code as for a missing node.
  read32(0, status);
  EXPECT_EQ(status.code, -52006);
}

TEST(AutoOpenClose, OpensForItsLifetime) {
  cvsim::clearRequestLog();
  {
    cvzeru::AutoOpenCloseInterfaceProxy<nCVMALENOOSTRAU_24_0::tInterfaceProxy_cvmalenoostra> proxy(
        nodePath("board1", kProductClass));
    EXPECT_TRUE(proxy.isOpen());
  }
  // Read after the inner block has ended, so that the close made by the destructor is already in
  // the log.
  const auto log = cvsim::requestLog();
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0].operation, cvsim::Operation::open);
  EXPECT_EQ(log[0].board, "board1");
  EXPECT_EQ(log[1].operation, cvsim::Operation::close);
}

TEST(AutoOpenClose, AMissingNodeThrowsTheMappedCode) {
  using Proxy = cvzeru::AutoOpenCloseInterfaceProxy<nCVMALENOOSTRAU_24_0::tInterfaceProxy_cvmalenoostra>;
  try {
    // The constructor takes no status, so a failed open can reach the caller only as an exception,
    // carrying the code that open would have put in a status.
    Proxy proxy("/dev/cv/absent\\cvmalenoostrak_cvmalenoostra\\0");
    FAIL() << "no exception";
  } catch (const cverr::Exception& failure) {
    EXPECT_EQ(failure.code(), -52006);
  }
}

}  // namespace
