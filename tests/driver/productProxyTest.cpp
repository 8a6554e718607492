// Every request of the product's kernel proxy on a simulated board.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "boardNodes.h"
#include "cvsim/control.h"
#include "objects/codegen/cvmalenoostrau/tInterfaceProxy_cvmalenoostra.h"

namespace {

using namespace driverTests;
using nCVBREMOS100::tStatus;
using nCVMALENOOSTRAU_24_0::FifoBufferRecord;
using Proxy = nCVMALENOOSTRAU_24_0::tInterfaceProxy_cvmalenoostra;

// A positive code is a warning and does not hold a request back. Being nonzero, it also shows up
// in the input record, where the caller's code is sent along.
constexpr int32_t kCallerWarning = 7;
// Uses more than 32 bits and unlike bytes, so a truncated or shifted owner would show in the
// record.
constexpr uint64_t kOwner = 0x0000ABCDEF012345;
// The expected file in a status set by the proxy; the text has no extension.
constexpr const char* kProxySource = "objects/codegen/cvmalenoostrau/tInterfaceProxy_cvmalenoostra";

// Global, because the expected records contain the addresses of these buffers and are built before
// a test runs, and because the lambdas that issue and observe a request must see the same memory.
uint8_t gData[64];
uint8_t gOut[64];
// The five values reappear in this order in the expected record of configureBuffer, after the
// owner, the number and the padding.
const FifoBufferRecord gRecord{0x1000, 0x2000, 0x3000, 1, 2};
bool gFlag;
// Takes the return value of a proxy call, since issue returns nothing; observe reads it
// afterwards.
uint64_t gResult;

// One proxy method with its ioctl number, the exact bytes it must send and the call itself. The
// table fills the members by position, so their order matters.
struct RequestCase {
  const char* name;
  uint32_t number;
  std::vector<uint8_t> input;
  std::function<void(Proxy&, tStatus*)> issue;
  // False for closeSession only, which has no status parameter and returns no output record.
  bool reportsDriverStatus = true;
  // What the board is given first, and what the caller must have received.
  std::function<void()> prepare = [] {};
  // Left null when there is no result to compare; the test then checks the record and the status
  // alone.
  std::function<uint64_t()> observe = nullptr;
  uint64_t expected = 0;
};

// Adds to a basic case what the board needs beforehand and how the outcome is read back, from a
// global or from the board itself.
RequestCase delivering(RequestCase request, std::function<void()> prepare, std::function<uint64_t()> observe,
                       uint64_t expected) {
  request.prepare = std::move(prepare);
  request.observe = std::move(observe);
  request.expected = expected;
  return request;
}

// The board answers `record` in place of what the model would (its status
// word is then replaced by the injected driver status). Out flags start
// false, so a delivered true shows.
RequestCase answering(RequestCase request, std::vector<uint8_t> record, std::function<uint64_t()> observe,
                      uint64_t expected) {
  // Copies the number out of the request first, because the request is moved away in the return
  // below. The lambda owns its record, as it runs only when the test does.
  auto prepare = [number = request.number, record = std::move(record)] {
    gFlag = false;
    cvsim::injectOutput(number, record);
  };
  return delivering(std::move(request), std::move(prepare), std::move(observe), expected);
}

// An output record of 8 bytes: the value and then the status word.
std::vector<uint8_t> u32Record(uint32_t value) { return Bytes().u32(value).i32(0); }
// The flag byte is padded to 4 bytes, so the status word lies at offset 4 here as well.
std::vector<uint8_t> u8Record(uint8_t value) { return Bytes().u8(value).zeros(3).i32(0); }

uint64_t result() { return gResult; }
uint64_t flag() { return gFlag; }
// Packs both outputs into one number with the flag in the low byte: a result of 0x30 with the flag
// set gives 0x3001.
uint64_t resultThenFlag() { return gResult << 8 | gFlag; }
// Copies with memcpy, as the byte buffer need not be aligned for a 64-bit read.
uint64_t firstOutWord() {
  uint64_t word;
  std::memcpy(&word, gOut, sizeof word);
  return word;
}
// For cases whose board needs no preparation.
void nothing() {}

// Found by googletest through the argument's type; failures then show the case by name instead of
// a dump of its bytes.
void PrintTo(const RequestCase& request, std::ostream* out) { *out << request.name; }

// The expected records follow the layout of C structs, with zeros where padding falls. For
// readBlock the offset is at byte 0, padding at 4, the address at 8, three 32-bit values at 16, 20
// and 24, and the status at 28, which makes 32 bytes. Cases in delivering compare with the
// simulated board's state, those in answering with an injected output record, and the bare ones
// have no result to compare.
std::vector<RequestCase> requestCases() {
  // The code the test puts into the status before the call; the driver receives it as the status
  // word of the input record.
  const int32_t w = kCallerWarning;
  return {
      delivering({"getAttribute", 0x80208300, Bytes().u32(0x11).i32(w),
                  [](Proxy& p, tStatus* s) { gResult = p.getAttribute(0x11, s); }},
                 [] { cvsim::setAttribute("board0", 0x11, 0x5511); }, result, 0x5511),
      delivering({"setAttribute", 0x40208301, Bytes().u32(0x12).u32(0x34).i32(w),
                  [](Proxy& p, tStatus* s) { p.setAttribute(0x12, 0x34, s); }},
                 nothing, [] {
                   // Reads the attribute back from the board, so the case proves that the value
                   // arrived and not only that the record was right.
                   uint32_t value = 0;
                   cvsim::getAttribute("board0", 0x12, value);
                   return uint64_t{value};
                 }, 0x34),
      delivering({"isInterfaceValid", 0x80208302, Bytes().i32(w),
                  [](Proxy& p, tStatus* s) { gResult = p.isInterfaceValid(s); }},
                 nothing, result, 1),
      {"closeSession", 0x4020830b, Bytes().u64(0x1122334455667788).u8(1).zeros(7),
       [](Proxy& p, tStatus*) { p.closeSession(0x1122334455667788, true); }, false},
      {"downloadBitstream", 0x4020830c, Bytes().address(gData).u32(64).i32(w),
       [](Proxy& p, tStatus* s) { p.downloadBitstream(gData, 64, s); }},
      {"prepareResetOrAbort", 0x4020830d, Bytes().i32(w), [](Proxy& p, tStatus* s) { p.prepareResetOrAbort(s); }},
      {"resetFpga", 0x4020830e, Bytes().i32(w), [](Proxy& p, tStatus* s) { p.resetFpga(s); }},
      {"abortFpga", 0x4020830f, Bytes().i32(w), [](Proxy& p, tStatus* s) { p.abortFpga(s); }},
      {"genericRequest", 0x40208310,
       Bytes().u32(3).u32(4).address(gData).u64(10).address(gOut).u64(20).i32(w).zeros(4),
       [](Proxy& p, tStatus* s) { p.genericRequest(3, 4, gData, 10, gOut, 20, s); }},
      delivering({"readBlock", 0x80208314, Bytes().u32(0x100).zeros(4).address(gOut).u32(8).u32(4).u32(5).i32(w),
                  [](Proxy& p, tStatus* s) { p.readBlock(0x100, gOut, 8, 4, 5, s); }},
                 [] {
                   // On a little-endian machine these are the bytes 1 to 8 in rising order, so a
                   // swapped or shifted copy into gOut would show.
                   const uint64_t pattern = 0x0807060504030201;
                   cvsim::writeRegisterBytes("board0", 0x100, &pattern, sizeof pattern);
                 }, firstOutWord, 0x0807060504030201),
      delivering({"writeBlock", 0x40208315, Bytes().u32(0x108).zeros(4).address(gData).u32(8).u32(4).u32(5).i32(w),
                  [](Proxy& p, tStatus* s) { p.writeBlock(0x108, gData, 8, 4, 5, s); }},
                 [] { std::memcpy(gData, "blockout", 8); }, [] {
                   // The word expected is the text "blockout" read as a little-endian number: 'b'
                   // is 0x62 and forms the lowest byte, 't' is 0x74 and forms the highest.
                   uint64_t word = 0;
                   cvsim::readRegisterBytes("board0", 0x108, &word, sizeof word);
                   return word;
                 }, 0x74756f6b636f6c62),
      delivering({"read32", 0x80208316, Bytes().u32(0x10).i32(w),
                  [](Proxy& p, tStatus* s) { gResult = p.read32(0x10, s); }},
                 [] { cvsim::writeRegister("board0", 0x10, 0xA5A5F00D); }, result, 0xA5A5F00D),
      delivering({"write32", 0x40208317, Bytes().u32(0x14).u32(0xAB).i32(w),
                  [](Proxy& p, tStatus* s) { p.write32(0x14, 0xAB, s); }},
                 nothing, [] { return uint64_t{cvsim::readRegister("board0", 0x14)}; }, 0xAB),
      delivering({"getIoValue", 0x00208318, Bytes().i32(w), [](Proxy& p, tStatus* s) { gResult = p.getIoValue(s); }},
                 [] { cvsim::setIoValue("board0", 0x4242); }, result, 0x4242),
      {"reserveIrqContext", 0x4020831e, Bytes().i32(w), [](Proxy& p, tStatus* s) { p.reserveIrqContext(s); }},
      {"unreserveIrqContext", 0x4020831f, Bytes().i32(w), [](Proxy& p, tStatus* s) { p.unreserveIrqContext(s); }},
      answering({"waitOnIrqs", 0x40208320, Bytes().u32(0xF0).u32(5).i32(w),
                 [](Proxy& p, tStatus* s) { gResult = p.waitOnIrqs(0xF0, 5, &gFlag, s); }},
                Bytes().u32(0x30).u8(1).zeros(3).i32(0), resultThenFlag, 0x3001),
      {"releaseBuffer", 0x40208328, Bytes().u64(kOwner).u32(2).i32(w),
       [](Proxy& p, tStatus* s) { p.releaseBuffer(kOwner, 2, s); }},
      {"startFifo", 0x40208329, Bytes().u64(kOwner).u32(2).i32(w),
       [](Proxy& p, tStatus* s) { p.startFifo(kOwner, 2, s); }},
      {"stopFifo", 0x4020832a, Bytes().u64(kOwner).u32(2).i32(w),
       [](Proxy& p, tStatus* s) { p.stopFifo(kOwner, 2, s); }},
      answering({"waitForBytes", 0x4020832b, Bytes().u64(kOwner).u32(2).zeros(4).u64(4096).u32(300).i32(w),
                 [](Proxy& p, tStatus* s) { gResult = p.waitForBytes(kOwner, 2, 4096, 300, &gFlag, s); }},
                Bytes().u64(0x123456).u8(1).zeros(3).i32(0), resultThenFlag, 0x12345601),
      {"releaseBytes", 0x4020832c, Bytes().u64(kOwner).u32(2).zeros(4).u64(512).i32(w).zeros(4),
       [](Proxy& p, tStatus* s) { p.releaseBytes(kOwner, 2, 512, s); }},
      {"unconfigureFifo", 0x4020832d, Bytes().u64(kOwner).u32(2).i32(w),
       [](Proxy& p, tStatus* s) { p.unconfigureFifo(kOwner, 2, s); }},
      {"configureBuffer", 0x4020832e,
       Bytes().u64(kOwner).u32(2).zeros(4).u64(0x1000).u64(0x2000).u64(0x3000).u32(1).u32(2).i32(w).zeros(4),
       [](Proxy& p, tStatus* s) { p.configureBuffer(kOwner, 2, &gRecord, s); }},
      {"writeFlashImage", 0x40208332, Bytes().address(gData).u32(32).i32(w),
       [](Proxy& p, tStatus* s) { p.writeFlashImage(gData, 32, s); }},
      {"setFlashValue", 0x40208333, Bytes().u32(9).i32(w), [](Proxy& p, tStatus* s) { p.setFlashValue(9, s); }},
      answering({"getFlashValue", 0x80208334, Bytes().i32(w),
                 [](Proxy& p, tStatus* s) { gResult = p.getFlashValue(s); }},
                u32Record(0xF1A5), result, 0xF1A5),
      {"clearFlashImage", 0x40208335, Bytes().i32(w), [](Proxy& p, tStatus* s) { p.clearFlashImage(s); }},
      answering({"queryP2pFifo", 0x8020833c, Bytes().u32(3).i32(w),
                 [](Proxy& p, tStatus* s) { gResult = p.queryP2pFifo(3, s); }},
                u32Record(0x3C3C), result, 0x3C3C),
      answering(
          {"configurePersonality", 0x4020830a,
           Bytes().address(gData).u32(48).zeros(4).address(gData + 48).u32(16).zeros(4).address(gOut).u32(24).i32(w),
           [](Proxy& p, tStatus* s) { p.configurePersonality(gData, 48, gData + 48, 16, gOut, 24, &gFlag, s); }},
          u8Record(1), flag, 1),
      {"malenoPavitRequest0", 0x40200200, Bytes().u32(1).u32(2).u32(3).i32(w),
       [](Proxy& p, tStatus* s) { p.malenoPavitRequest0(1, 2, 3, s); }},
      {"malenoPavitRequest1", 0x40200201, Bytes().u16(0xBEEF).zeros(2).i32(w),
       [](Proxy& p, tStatus* s) { p.malenoPavitRequest1(0xBEEF, s); }},
      {"malenoPavitRequest2", 0x40200202, Bytes().u64(0x1111).u64(0x2222).u8(0x33).zeros(3).u32(0x44).u32(0x55).i32(w),
       [](Proxy& p, tStatus* s) { p.malenoPavitRequest2(0x1111, 0x2222, 0x33, 0x44, 0x55, s); }},
      {"malenoPavitRequest3", 0x40200203, Bytes().u8(0x66).zeros(3).i32(w),
       [](Proxy& p, tStatus* s) { p.malenoPavitRequest3(0x66, s); }},
      {"readMemory", 0x80203400, Bytes().u32(1).u32(2).address(gOut).u32(16).i32(w),
       [](Proxy& p, tStatus* s) { p.readMemory(1, 2, gOut, 16, s); }},
      {"writeMemory", 0x40203401, Bytes().u32(1).u32(2).address(gData).u32(16).i32(w),
       [](Proxy& p, tStatus* s) { p.writeMemory(1, 2, gData, 16, s); }},
      answering({"getZeruValue", 0x80203500, Bytes().i32(w),
                 [](Proxy& p, tStatus* s) { gResult = p.getZeruValue(s); }},
                u32Record(0x2E20), result, 0x2E20),
      answering({"readMalenoValue", 0x80203600, Bytes().u32(5).u32(6).i32(w),
                 [](Proxy& p, tStatus* s) { gResult = p.readMalenoValue(5, 6, s); }},
                u32Record(0x5A6B), result, 0x5A6B),
      {"writeMalenoValue", 0x40203601, Bytes().u32(5).u32(6).u32(0x77).i32(w),
       [](Proxy& p, tStatus* s) { p.writeMalenoValue(5, 6, 0x77, s); }},
      answering({"getKemFlag", 0x80203700, Bytes().i32(w), [](Proxy& p, tStatus* s) { gResult = p.getKemFlag(s); }},
                u8Record(1), result, 1),
      answering({"getKemValue", 0x80203701, Bytes().i32(w),
                 [](Proxy& p, tStatus* s) { gResult = p.getKemValue(s); }},
                u32Record(0x4E4E), result, 0x4E4E),
  };
}

class ProductProxy : public testing::Test {
 protected:
  // Injections are cleared before opening, so that one left over cannot disturb it, and the log
  // after opening, so that the requests made by open are not counted in a test.
  void SetUp() override {
    cvsim::clearInjections();
    tStatus status;
    proxy.open(nodePath("board0", kProductClass).c_str(), status);
    ASSERT_EQ(status.code, 0);
    cvsim::clearRequestLog();
  }
  void TearDown() override { cvsim::clearInjections(); }

  Proxy proxy;
};

class ProductRequest : public ProductProxy, public testing::WithParamInterface<RequestCase> {};

// Runs one case from preparation to log. The driver's answer is forced to an error, which shows
// that results still reach the caller and that the error replaces the caller's warning along with
// its component and file.
TEST_P(ProductRequest, SendsItsInputRecordAndReportsTheDriverStatus) {
  const RequestCase& request = GetParam();
  // Depends on the low byte of the request number: 0x80208316 ends in 0x16, which is 22, and so
  // gives -61022.
  const int32_t driverStatus = -61000 - static_cast<int32_t>(request.number & 0xFF);
  request.prepare();
  // Cleared again after prepare, so that the log holds only what issue sends.
  cvsim::clearRequestLog();
  cvsim::injectDriverStatus(request.number, driverStatus);
  tStatus status;
  status.setCode(kCallerWarning, "caller", "caller.cpp", 1);
  request.issue(proxy, &status);
  // Results are delivered also when the driver reports an error.
  if (request.observe) {
    EXPECT_EQ(request.observe(), request.expected);
  }

  const auto log = cvsim::requestLog(request.number);
  // Exactly one request, and with errno 0: the ioctl itself succeeded, and the driver's error came
  // back in the output record.
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].errnoValue, 0);
  EXPECT_EQ(log[0].inputSize, request.input.size());
  EXPECT_EQ(log[0].input, request.input);
  // With no output record the injected driver status cannot come back, so the caller's warning
  // must still be there.
  if (!request.reportsDriverStatus) {
    EXPECT_EQ(log[0].outputSize, 0u);
    EXPECT_EQ(status.code, kCallerWarning);
    return;
  }
  EXPECT_EQ(status.code, driverStatus);
  EXPECT_STREQ(status.component, "cvmalenoo");
  EXPECT_STREQ(status.file, kProxySource);
  // The line is only required to be set, so edits to the proxy's source do not break the test.
  EXPECT_GT(status.line, 0u);
}

// A negative code on entry holds the request back, and the first error stays with its own file.
// Neither prepare nor observe runs here, as there is no result to compare.
TEST_P(ProductRequest, AFailedStatusSendsNothing) {
  tStatus status;
  status.setCode(-52005, "caller", "caller.cpp", 1);
  GetParam().issue(proxy, &status);
  // closeSession takes no status: it is sent from destructors whatever came before.
  EXPECT_EQ(cvsim::requestLog().size(), GetParam().reportsDriverStatus ? 0u : 1u);
  EXPECT_EQ(status.code, -52005);
  EXPECT_STREQ(status.file, "caller.cpp");
}

INSTANTIATE_TEST_SUITE_P(EveryRequest, ProductRequest, testing::ValuesIn(requestCases()),
                         [](const testing::TestParamInfo<RequestCase>& info) { return std::string(info.param.name); });

TEST_F(ProductProxy, Read32WithACleanStatusSendsOffsetAndZero) {
  tStatus status;
  cvsim::writeRegister("board0", 16, 0xA5A5F00D);
  cvsim::clearRequestLog();
  EXPECT_EQ(proxy.read32(16, &status), 0xA5A5F00Du);
  EXPECT_EQ(status.code, 0);
  const auto log = cvsim::requestLog(0x80208316);
  ASSERT_EQ(log.size(), 1u);
  // Eight bytes: the offset 16 in little-endian order, then the caller's status, here 0.
  EXPECT_EQ(log[0].input, (std::vector<uint8_t>{16, 0, 0, 0, 0, 0, 0, 0}));
}

// An invalid interface is an answer and not an error, so the status stays clean. The setting is
// put back within the test, because TearDown clears only injections.
TEST_F(ProductProxy, AnInvalidInterfaceAnswersFalse) {
  tStatus status;
  cvsim::setInterfaceValid("board0", false);
  EXPECT_FALSE(proxy.isInterfaceValid(&status));
  cvsim::setInterfaceValid("board0", true);
  EXPECT_EQ(status.code, 0);
}

// The driver's own code passes through unchanged; the errno mapping applies only when the ioctl
// itself fails.
TEST_F(ProductProxy, AnUnknownAttributeDeliversTheDriversErrorAsItComes) {
  tStatus status;
  proxy.getAttribute(0x7777, &status);
  EXPECT_EQ(status.code, -63196);
}

// When the ioctl fails there is no output record to use: the return value is 0, timedOut keeps the
// true it had, and the errno is mapped, EINVAL to -52005 and ETIMEDOUT to -52007.
TEST_F(ProductProxy, AFailedIoctlLeavesOutParametersAndMergesTheMappedCode) {
  cvsim::injectErrno(0x40208320, EINVAL);
  tStatus status;
  bool timedOut = true;
  // Puts 1 into register 0, so the 0 that read32 returns below cannot be the register's content.
  cvsim::writeRegister("board0", 0, 1);
  EXPECT_EQ(proxy.waitOnIrqs(1, 10, &timedOut, &status), 0u);
  EXPECT_TRUE(timedOut);
  EXPECT_EQ(status.code, -52005);

  cvsim::injectErrno(0x80208316, ETIMEDOUT);
  // A new status is needed, because the first one has failed by now and would keep the request
  // from being sent.
  tStatus readStatus;
  EXPECT_EQ(proxy.read32(0, &readStatus), 0u);
  EXPECT_EQ(readStatus.code, -52007);
}

// closeSession has no status through which to report, so on a closed proxy it can only return;
// reaching the end is the whole check.
TEST_F(ProductProxy, CloseSessionOnAClosedProxyReturnsQuietly) {
  proxy.close();
  proxy.closeSession(1, false);
  SUCCEED();
}

}  // namespace
