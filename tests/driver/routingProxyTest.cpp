// Every request of the routing kernel proxy on a simulated board.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "boardNodes.h"
#include "cvsim/control.h"
#include "objects/codegen/cvmalenoostrau/tInterfaceProxy_routing.h"

namespace {

using namespace driverTests;
using nCVBREMOS100::tStatus;
using namespace nCVMALENOOSTRAU_24_0;
using Proxy = tInterfaceProxy_routing;

// Positive, so it counts as a warning and the proxy still sends the request; the expected input
// records carry it as their i32(w).
constexpr int32_t kCallerWarning = 7;
constexpr uint64_t kSession = 0x00007F0012345678;
constexpr const char* kProxySource = "objects/codegen/cvmalenoostrau/tInterfaceProxy_routing";

// These buffers have static storage because routingCases() writes their addresses into the
// expected input records while the issuing lambdas pass the same buffers later. Their sizes run
// from 2 to 6 without repeats, so a count placed in the wrong field shows up in the record
// comparison.
RouteSeed gSeeds[2];
uint32_t gDestinations[3];
RouteResult gResults[4];
RouteConflict gConflicts[5];
uint32_t gIds[6];
char gName[32];
uint32_t gValue;
uint32_t gCapacity;

// One request: the call to make, the exact bytes it must put on the wire, and the proxy source
// line that must appear in the status when the driver reports an error.
struct RoutingCase {
  const char* name;
  uint32_t number;
  uint32_t line;
  std::vector<uint8_t> input;
  std::function<void(Proxy&, tStatus*)> issue;
  // What the caller must have received, when checked, and the output record
  // the board answers with in place of the model's, when given.
  std::function<uint64_t()> observe = nullptr;
  // Compared only when observe is set, so rows that give neither field check just the record and
  // the status.
  uint64_t expected = 0;
  std::vector<uint8_t> answer = {};
};

// A one-number answer: the value, then a zero i32 as in the other answers built here.
std::vector<uint8_t> u32Record(uint32_t value) { return Bytes().u32(value).i32(0); }

uint64_t value() { return gValue; }
uint64_t capacity() { return gCapacity; }
// Packs both outputs of calculateRoute into one comparable number: value 0xCAFE and capacity 3
// give 0x0000CAFE00000003.
uint64_t valueThenCapacity() { return uint64_t{gValue} << 32 | gCapacity; }

// GoogleTest finds this by argument-dependent lookup and prints the name instead of the raw bytes
// of the case.
void PrintTo(const RoutingCase& request, std::ostream* out) { *out << request.name; }

// Rows without an answer leave the output to the board model. The warning is the last input field
// except in calculateResetTerminal, where four zero bytes follow it.
std::vector<RoutingCase> routingCases() {
  const int32_t w = kCallerWarning;
  return {
      {"getRoutingValue", 0x208000, 65, Bytes().i32(w), [](Proxy& p, tStatus* s) { p.getRoutingValue(&gValue, s); },
       value, 0x6565, u32Record(0x6565)},
      {"calculateRoute", 0x208001, 101,
       Bytes().u64(kSession).address(gSeeds).u32(2).zeros(4).address(gDestinations).u32(3).u32(1).address(gResults)
           .u32(4).i32(w),
       [](Proxy& p, tStatus* s) {
         // The capacity goes both ways: 4 must appear in the input record and 3 must come back. It
         // is set inside the lambda because other cases share the variable.
         gCapacity = 4;
         gValue = p.calculateRoute(kSession, gSeeds, 2, gDestinations, 3, kRouteModifierCalculateIgnoresReservations,
                                   gResults, &gCapacity, s);
       },
       valueThenCapacity, 0x0000CAFE00000003, Bytes().u32(0xCAFE).u32(3).i32(0)},
      {"destroyRoute", 0x208002, 129, Bytes().u32(11).i32(w), [](Proxy& p, tStatus* s) { p.destroyRoute(11, s); }},
      {"reserveRoute", 0x208003, 158, Bytes().u32(12).zeros(4).address(gConflicts).u32(5).i32(w),
       [](Proxy& p, tStatus* s) {
         // Sent as 5 and overwritten with the 2 from the injected answer.
         gCapacity = 5;
         p.reserveRoute(12, gConflicts, &gCapacity, s);
       },
       capacity, 2, u32Record(2)},
      {"programRoute", 0x208004, 184, Bytes().u32(13).i32(w), [](Proxy& p, tStatus* s) { p.programRoute(13, s); }},
      {"unreserveRoute", 0x208005, 210, Bytes().u32(14).i32(w),
       [](Proxy& p, tStatus* s) { p.unreserveRoute(14, s); }},
      {"unprogramRoute", 0x208006, 236, Bytes().u32(15).i32(w),
       [](Proxy& p, tStatus* s) { p.unprogramRoute(15, s); }},
      {"getRouteTerminalPath", 0x208007, 265, Bytes().u32(16).zeros(4).address(gIds).u32(6).i32(w),
       [](Proxy& p, tStatus* s) {
         // Sent as 6 and overwritten with 4.
         gCapacity = 6;
         p.getRouteTerminalPath(16, gIds, &gCapacity, s);
       },
       capacity, 4, u32Record(4)},
      {"getTopographyName", 0x208008, 292, Bytes().address(gName).u32(32).i32(w),
       [](Proxy& p, tStatus* s) {
         // Filling the buffer first proves that the name and its terminator come from this call
         // and not from leftover zeros.
         std::memset(gName, 'x', sizeof gName);
         p.getTopographyName(gName, sizeof gName, s);
       },
       [] { return uint64_t{std::string(gName) == "pxiTriggerRouting"}; }, 1},
      {"resetTerminal", 0x20800A, 319, Bytes().u32(4).u32(1).i32(w),
       [](Proxy& p, tStatus* s) { p.resetTerminal(4, 1, s); }},
      {"calculateResetTerminal", 0x20800B, 349, Bytes().u64(kSession).u32(4).u32(1).i32(w).zeros(4),
       [](Proxy& p, tStatus* s) { gValue = p.calculateResetTerminal(kSession, 4, 1, s); }, value, 0x20B,
       u32Record(0x20B)},
  };
}

class RoutingProxy : public testing::Test {
 protected:
  // The request log is cleared after opening, so that a test sees only the requests it issues
  // itself. The fatal assertion keeps the test body from running on a proxy that did not open.
  void SetUp() override {
    cvsim::clearInjections();
    EXPECT_FALSE(proxy.isOpen());
    tStatus status;
    proxy.open(nodePath("board1", kRoutingClass).c_str(), status);
    ASSERT_EQ(status.code, 0);
    cvsim::clearRequestLog();
  }
  // Injections live in the simulator, not in the fixture, and would otherwise reach the next test.
  void TearDown() override { cvsim::clearInjections(); }

  Proxy proxy;
};

// WithParamInterface adds only the parameter; TestWithParam would bring in a second testing::Test
// base beside the fixture's.
class RoutingRequest : public RoutingProxy, public testing::WithParamInterface<RoutingCase> {};

TEST_P(RoutingRequest, SendsItsInputRecordAndReportsTheDriverStatusAtItsLine) {
  const RoutingCase& request = GetParam();
  // An empty answer means no injection, so the model's own output record is used.
  if (!request.answer.empty()) cvsim::injectOutput(request.number, request.answer);
  cvsim::injectDriverStatus(request.number, -61100);
  tStatus status;
  // The warning has two roles: it must show up in the input record, and the driver's error must
  // then replace it together with its file and line.
  status.setCode(kCallerWarning, "caller", "caller.cpp", 1);
  request.issue(proxy, &status);

  const auto log = cvsim::requestLog(request.number);
  // Fatal, because the checks below index the first entry.
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].board, "board1");
  EXPECT_EQ(log[0].interface, cvsim::Interface::routing);
  // The ioctl itself succeeds; the error travels inside the output record.
  EXPECT_EQ(log[0].errnoValue, 0);
  EXPECT_EQ(log[0].input, request.input);
  if (request.observe) {
    // The outputs must arrive even though the driver status is an error, so copying them may not
    // depend on success.
    EXPECT_EQ(request.observe(), request.expected);
  }
  EXPECT_EQ(status.code, -61100);
  EXPECT_STREQ(status.file, kProxySource);
  EXPECT_EQ(status.line, request.line);
}

// An error already in the status turns each call into a no-op: no request in the whole log, and
// the caller's code stays.
TEST_P(RoutingRequest, AFailedStatusSendsNothing) {
  tStatus status;
  status.setCode(-52005, "caller", "caller.cpp", 1);
  GetParam().issue(proxy, &status);
  EXPECT_TRUE(cvsim::requestLog().empty());
  EXPECT_EQ(status.code, -52005);
}

INSTANTIATE_TEST_SUITE_P(EveryRequest, RoutingRequest, testing::ValuesIn(routingCases()),
                         [](const testing::TestParamInfo<RoutingCase>& info) { return std::string(info.param.name); });

// No error is injected, so the driver answers zero. That zero must not erase the caller's 7 nor
// the location stored with it.
TEST_F(RoutingProxy, AWarningIsSentAsCallerStatusAndKeptOverACleanAnswer) {
  tStatus status;
  status.setCode(kCallerWarning, "caller", "caller.cpp", 1);
  proxy.resetTerminal(4, 1, &status);
  EXPECT_EQ(status.code, kCallerWarning);
  EXPECT_STREQ(status.file, "caller.cpp");
}

// Here the ioctl fails as a whole, so there is no output record to copy from: EBUSY becomes -52031
// and the capacity stays 5.
TEST_F(RoutingProxy, AReserveWhoseIoctlFailsLeavesTheCapacity) {
  cvsim::injectErrno(0x208003, EBUSY);
  tStatus status;
  uint32_t capacity = 5;
  proxy.reserveRoute(1, gConflicts, &capacity, &status);
  EXPECT_EQ(status.code, -52031);
  EXPECT_EQ(capacity, 5u);
}

TEST_F(RoutingProxy, TheTopographyNameIsCutAtTheBufferEndWithoutANul) {
  // A driver that fills the whole buffer and answers success.
  char name[8];
  std::memset(name, 'x', sizeof name);
  // The answer reports success but leaves the name buffer untouched, so the eight x's stand for a
  // full buffer. The proxy must then put a terminator in the last byte, which leaves seven.
  cvsim::injectOutput(0x208008, Bytes().i32(0));
  tStatus status;
  proxy.getTopographyName(name, sizeof name, &status);
  EXPECT_EQ(status.code, 0);
  EXPECT_EQ(std::string(name), "xxxxxxx");
}

// Closing first leaves no device to send to, and the resulting errno is reported as -52006.
TEST_F(RoutingProxy, ARequestOnTheClosedProxyFailsWithTheMappedErrno) {
  proxy.close();
  tStatus status;
  proxy.destroyRoute(1, &status);
  EXPECT_EQ(status.code, -52006);
}

}  // namespace
