// Trigger lines claimed and given back through the route-configuration
// stand-in, as the routing attribute handler of a chain asks for them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "halvex/user/routing/attributeHandlerRouting.h"
#include "triggerTestSupport.h"

namespace triggertest {
namespace {

using cvzeru::AttributeHandlerRouting;
using Steps = std::vector<std::string>;

// The token identifies the board to the alias manager as well: an alias set under it is the one
// the handler finds.
constexpr const char* kToken = "token-of-board0";
constexpr const char* kRoutingPath = "/dev/cv/board0\\routing_routing\\0";

// googletest builds a new fixture for each test, so recorded calls, planned failures and aliases
// start afresh. Handlers are locals of the tests and are destroyed before the fakes they point to.
class TriggerReservation : public ::testing::Test {
 protected:
  // With no PXI handler given, the fixture's own is used, which places the board in chassis 1,
  // slot 2.
  std::unique_ptr<AttributeHandlerRouting> makeHandler(cvzeru::IAttributeHandler* pxiHandler = nullptr,
                                                       bool stringsAvailable = true) {
    return std::make_unique<AttributeHandlerRouting>(kToken, &trevo, &aliases, pxiHandler ? pxiHandler : &pxi,
                                                     "libcvmalenoostrau.so", kRoutingPath, stringsAvailable);
  }

  static void set(AttributeHandlerRouting& handler, uint32_t id, uint32_t value) {
    bool handled = false;
    handler.setU32Attribute(id, value, &handled);
    EXPECT_TRUE(handled);
  }
  static void reserve(AttributeHandlerRouting& handler, uint32_t line) {
    set(handler, AttributeHandlerRouting::kU32ReservePxiTrigger, line);
  }
  static void release(AttributeHandlerRouting& handler, uint32_t line) {
    set(handler, AttributeHandlerRouting::kU32UnreservePxiTrigger, line);
  }
  static uint32_t mask(AttributeHandlerRouting& handler) {
    bool handled = false;
    const uint32_t value = handler.getU32Attribute(AttributeHandlerRouting::kU32ReservedPxiTriggers, &handled);
    EXPECT_TRUE(handled);
    return value;
  }

  RecordingTrevo trevo;
  FakeAliasManager aliases;
  FakePxiHandler pxi{1, 2};
};

TEST_F(TriggerReservation, MaskFollowsReservationsAndReleases) {
  auto handler = makeHandler();
  EXPECT_EQ(mask(*handler), 0u);
  reserve(*handler, 3);
  reserve(*handler, 5);
  EXPECT_EQ(mask(*handler), 0x28u);
  release(*handler, 3);
  EXPECT_EQ(mask(*handler), 0x20u);
  // The session is made once, before the first route. A claim calculates, reserves and programs; a
  // release undoes this in reverse order and destroys the route last.
  EXPECT_EQ(trevo.steps(), (Steps{"createSession", "calculateRoute", "reserveRoute", "programRoute",
                                  "calculateRoute", "reserveRoute", "programRoute", "unprogramRoute",
                                  "unreserveRoute", "destroyRoute"}));
  // A released line can be claimed again.
  reserve(*handler, 3);
  EXPECT_EQ(mask(*handler), 0x28u);
}

TEST_F(TriggerReservation, OneRouteFromTheTerminalToItselfPerLine) {
  auto handler = makeHandler();
  reserve(*handler, 3);
  const std::vector<RouteCall> calls = trevo.calls();
  // The four calls are createSession, calculateRoute, reserveRoute and programRoute, so index 1
  // carries the terminal and index 2 is the first to carry the route.
  ASSERT_EQ(calls.size(), 4u);
  EXPECT_EQ(calls[1].terminal, "/PXI1Slot2/PXI_Trig3");
  EXPECT_EQ(calls[2].route, calls[3].route);
  release(*handler, 3);
  // Every step after the calculation must use the route that the calculation produced, through to
  // its destruction.
  for (const RouteCall& call : trevo.calls()) {
    if (call.step != "calculateRoute" && call.step != "createSession") {
      EXPECT_EQ(call.route, calls[2].route) << call.step;
    }
  }
}

TEST_F(TriggerReservation, RefusalsThatNeverReachTheLibrary) {
  auto handler = makeHandler();
  reserve(*handler, 3);
  trevo.clearCalls();
  // The handler checks its own record first: a line it already holds gives -63050 and one it does
  // not hold gives -63051, with no call to the library and the mask unchanged.
  EXPECT_EQ(thrownCode([&] { reserve(*handler, 3); }), -63050);
  EXPECT_EQ(thrownCode([&] { release(*handler, 4); }), -63051);
  EXPECT_TRUE(trevo.calls().empty());
  EXPECT_EQ(mask(*handler), 0x08u);
}

TEST_F(TriggerReservation, LineHeldByAnotherChainOfTheBoardIsRefused) {
  auto first = makeHandler();
  auto second = makeHandler();
  reserve(*first, 6);
  trevo.clearCalls();
  std::string report;
  EXPECT_EQ(thrownCode([&] { reserve(*second, 6); }, &report), -63050);
  EXPECT_EQ(report, "");
  EXPECT_EQ(trevo.steps(), (Steps{"createSession", "calculateRoute"}));
  EXPECT_EQ(mask(*second), 0u);
  EXPECT_EQ(mask(*first), 0x40u);

  release(*first, 6);
  reserve(*second, 6);
  EXPECT_EQ(mask(*second), 0x40u);
}

TEST_F(TriggerReservation, OtherCalculationFailuresArriveAsBareCodes) {
  auto handler = makeHandler();
  trevo.failNext("calculateRoute", -52005);
  // Starting from "unset" shows that the report really was emptied and not just left alone.
  std::string report = "unset";
  EXPECT_EQ(thrownCode([&] { reserve(*handler, 2); }, &report), -52005);
  EXPECT_EQ(report, "");
  EXPECT_EQ(trevo.steps(), (Steps{"createSession", "calculateRoute"}));
  EXPECT_EQ(mask(*handler), 0u);
}

// Pairs the step that is made to fail with the full call sequence expected, cleanup included.
struct FailedClaim {
  const char* failingStep;
  Steps steps;
};

class FailedClaims : public TriggerReservation, public ::testing::WithParamInterface<FailedClaim> {};

TEST_P(FailedClaims, DestroyTheRouteAndLeaveTheLineFree) {
  auto handler = makeHandler();
  trevo.failNext(GetParam().failingStep, -52024);
  std::string report;
  EXPECT_EQ(thrownCode([&] { reserve(*handler, 1); }, &report), -52024);
  // Unlike a failed calculation, a failure in a later step carries a report that names the
  // library.
  EXPECT_NE(report.find("\"cvtrevoapi\""), std::string::npos) << report;
  EXPECT_EQ(trevo.steps(), GetParam().steps);
  const std::vector<RouteCall> calls = trevo.calls();
  // The last call is the cleanup, and it must destroy the very route that was passed to
  // reserveRoute at index 2.
  EXPECT_EQ(calls.back().route, calls[2].route);
  EXPECT_EQ(mask(*handler), 0u);

  // Nothing is left behind at the service: the line can be claimed at once.
  reserve(*handler, 1);
  EXPECT_EQ(mask(*handler), 0x02u);
}

// Either failure is followed by destroyRoute alone. No unreserveRoute is expected even when the
// route was already reserved.
INSTANTIATE_TEST_SUITE_P(
    Steps, FailedClaims,
    ::testing::Values(
        FailedClaim{"reserveRoute", {"createSession", "calculateRoute", "reserveRoute", "destroyRoute"}},
        FailedClaim{"programRoute",
                    {"createSession", "calculateRoute", "reserveRoute", "programRoute", "destroyRoute"}}));

TEST_F(TriggerReservation, FailedCleanupKeepsTheFailureThatStoppedTheClaim) {
  auto handler = makeHandler();
  trevo.failNext("programRoute", -52024);
  trevo.failNext("destroyRoute", -52005);
  // Both programming and cleanup fail here; the caller must see -52024, the cause, and not -52005
  // from the cleanup.
  EXPECT_EQ(thrownCode([&] { reserve(*handler, 1); }), -52024);
  EXPECT_EQ(mask(*handler), 0u);
}

TEST_F(TriggerReservation, FailedReleaseStepKeepsTheLineHeld) {
  for (const char* failingStep : {"unprogramRoute", "unreserveRoute", "destroyRoute"}) {
    SCOPED_TRACE(failingStep);
    auto handler = makeHandler();
    reserve(*handler, 4);
    trevo.clearCalls();
    trevo.failNext(failingStep, -52024);
    EXPECT_EQ(thrownCode([&] { release(*handler, 4); }), -52024);
    EXPECT_EQ(trevo.steps().back(), failingStep);
    EXPECT_EQ(mask(*handler), 0x10u);
  }
}

TEST_F(TriggerReservation, LinesBeyondTheBackplaneAreLeftToTheService) {
  auto handler = makeHandler();
  reserve(*handler, 35);
  EXPECT_EQ(trevo.calls()[1].terminal, "/PXI1Slot2/PXI_Trig35");
  EXPECT_EQ(mask(*handler), 0x08u);
}

TEST_F(TriggerReservation, RouteSessionIsMadeOnFirstNeedAndGivenBackAtTheEnd) {
  // A handler that never claims a line makes no library call, neither when built nor when
  // destroyed.
  makeHandler().reset();
  EXPECT_TRUE(trevo.calls().empty());

  auto handler = makeHandler();
  trevo.failNext("createSession", -52008);
  // The session is first needed by the calculation, whose failures arrive as bare codes.
  std::string report = "unset";
  EXPECT_EQ(thrownCode([&] { reserve(*handler, 0); }, &report), -52008);
  EXPECT_EQ(report, "");
  EXPECT_EQ(trevo.steps(), (Steps{"createSession"}));

  reserve(*handler, 0);
  reserve(*handler, 7);
  handler.reset();
  const Steps steps = trevo.steps();
  EXPECT_EQ(std::count(steps.begin(), steps.end(), "createSession"), 2);
  EXPECT_EQ(steps.back(), "destroySession");
  // Lines still held at destruction are not given back one by one; destroySession is the final
  // call and frees them together, as the new claims below confirm.
  EXPECT_EQ(std::count(steps.begin(), steps.end(), "unreserveRoute"), 0);

  // The service dropped the lines with the session.
  auto other = makeHandler();
  reserve(*other, 0);
  reserve(*other, 7);
}

struct TerminalCase {
  const char* alias;
  uint32_t chassis;
  uint32_t slot;
  uint32_t line;
  const char* terminal;
};

class TerminalNames : public TriggerReservation, public ::testing::WithParamInterface<TerminalCase> {};

TEST_P(TerminalNames, NameTheBoardByAliasElseBySlot) {
  const TerminalCase& c = GetParam();
  aliases.setAliasText(kToken, c.alias);
  FakePxiHandler placed(c.chassis, c.slot);
  // The manager is built directly so that the name can be checked without claiming a line.
  cvzeru::RoutingManager manager(kToken, &trevo, &aliases, &placed);
  EXPECT_EQ(manager.makeTriggerTerminalName(c.line), c.terminal);
}

// The alias replaces the chassis and slot part as a whole. Both numbers are printed as unsigned
// decimals, so 0xFFFFFFFF comes out as 4294967295 and not as -1.
INSTANTIATE_TEST_SUITE_P(
    Boards, TerminalNames,
    ::testing::Values(TerminalCase{"Scope", 1, 2, 3, "/Scope/PXI_Trig3"},
                      TerminalCase{"", 1, 2, 3, "/PXI1Slot2/PXI_Trig3"},
                      TerminalCase{"", 12, 17, 0, "/PXI12Slot17/PXI_Trig0"},
                      TerminalCase{"", 0xFFFFFFFF, 0xFFFFFFFF, 7, "/PXI4294967295Slot4294967295/PXI_Trig7"}));

TEST_F(TriggerReservation, BoardWithoutAliasNeedsChassisAndSlot) {
  FakePxiHandler silent(1, 2, false);
  auto handler = makeHandler(&silent);
  EXPECT_EQ(thrownCode([&] { reserve(*handler, 3); }), -52003);
  // The terminal name is worked out before the route session is made, so a board that cannot be
  // named causes no library call.
  EXPECT_TRUE(trevo.calls().empty());

  aliases.setAliasText(kToken, "Rack1");
  // The same handler now succeeds, which shows that the alias is looked up at each claim and not
  // fixed at construction.
  reserve(*handler, 3);
  EXPECT_EQ(trevo.calls()[1].terminal, "/Rack1/PXI_Trig3");
}

TEST_F(TriggerReservation, NumericIdsAnsweredAndRefused) {
  auto handler = makeHandler();
  bool handled = false;
  for (uint32_t id : {31u, 32u}) {
    // Ids 31 and 32 can only be set and 33 can only be read. The wrong direction throws but still
    // reports handled, so the id counts as belonging to this handler.
    EXPECT_EQ(thrownCode([&] { handler->getU32Attribute(id, &handled); }), -63193);
    EXPECT_TRUE(handled);
  }
  EXPECT_EQ(thrownCode([&] { handler->setU32Attribute(33, 1, &handled); }), -63193);
  EXPECT_TRUE(handled);
  // Ids the handler does not own are left for others: no exception, handled cleared. 30 and 34 sit
  // just outside its range of 31 to 33.
  for (uint32_t id : {5u, 27u, 30u, 34u}) {
    handled = true;
    EXPECT_EQ(handler->getU32Attribute(id, &handled), 0xFFFFFFFFu);
    EXPECT_FALSE(handled);
    handled = true;
    handler->setU32Attribute(id, 3, &handled);
    EXPECT_FALSE(handled);
  }
  handled = true;
  handler->setStringAttribute(15, "x", &handled);
  EXPECT_FALSE(handled);
  EXPECT_TRUE(trevo.calls().empty());
}

struct TextCase {
  uint32_t id;
  const char* text;
};

class RoutingTexts : public TriggerReservation, public ::testing::WithParamInterface<TextCase> {};

TEST_P(RoutingTexts, DeliveredWithLengthAndSizeQuery) {
  auto handler = makeHandler();
  const TextCase& c = GetParam();
  const auto length = static_cast<int32_t>(std::strlen(c.text));
  bool handled = false;
  int32_t answered = -1;
  // A null buffer of size 0 asks for the length alone. The answer leaves out the terminating zero,
  // so the buffer needs one byte more.
  handler->getStringAttribute(c.id, nullptr, 0, &answered, &handled);
  EXPECT_TRUE(handled);
  EXPECT_EQ(answered, length);

  std::vector<char> buffer(length + 1, 'x');
  handler->getStringAttribute(c.id, buffer.data(), length + 1, &answered, &handled);
  EXPECT_STREQ(buffer.data(), c.text);

  // A size equal to the text length is one byte short, as the terminator has no room, and must be
  // refused instead of cut.
  EXPECT_EQ(thrownCode([&] { handler->getStringAttribute(c.id, buffer.data(), length, nullptr, &handled); }),
            -63080);

  auto withoutStrings = makeHandler(nullptr, false);
  EXPECT_EQ(thrownCode([&] { withoutStrings->getStringAttribute(c.id, buffer.data(), length + 1, nullptr, &handled); }),
            -63196);
  // With strings unavailable the call throws and also clears handled, unlike the refused numeric
  // ids, which keep it set.
  EXPECT_FALSE(handled);
}

INSTANTIATE_TEST_SUITE_P(Ids, RoutingTexts,
                         ::testing::Values(TextCase{15, "libcvmalenoostrau.so"}, TextCase{16, kRoutingPath}));

TEST_F(TriggerReservation, LibraryNameIntoFiveBytes) {
  auto handler = makeHandler();
  char buffer[5] = {'a', 'b', 'c', 'd', 'e'};
  bool handled = false;
  EXPECT_EQ(thrownCode([&] { handler->getStringAttribute(15, buffer, sizeof buffer, nullptr, &handled); }), -63080);
  // The name has 20 characters and needs 21 bytes. The first byte is still 'a', so no shortened
  // name was written from the start of the buffer.
  EXPECT_EQ(buffer[0], 'a');
}

TEST_F(TriggerReservation, OtherTextsAreNotClaimed) {
  // Strings are made unavailable on purpose: ids 15 and 16 would throw in this state, but their
  // neighbours 14 and 17 must still pass through quietly with the buffer untouched.
  auto handler = makeHandler(nullptr, false);
  for (uint32_t id : {0u, 5u, 14u, 17u}) {
    char buffer[8] = "keep";
    bool handled = true;
    handler->getStringAttribute(id, buffer, sizeof buffer, nullptr, &handled);
    EXPECT_FALSE(handled);
    EXPECT_STREQ(buffer, "keep");
  }
}

}  // namespace
}  // namespace triggertest
