/*
 * Runs routing adaptor sessions against the simulated driver and checks four things: the text
 * handed out, the code thrown, the requests logged and the routes the driver still holds. Tests on
 * SessionTest get an open session and a log cleared after opening, so the log shows only what the
 * test itself caused. The creation tests open their own sessions and therefore also see the
 * requests made while opening. Each test starts from a reset board, which is why the first
 * calculated route has ticket 1.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "cvfoskra/FOSKTerminalIterator.h"
#include "model/routingControl.h"
#include "routing/sessionFixture.h"

namespace routingtest {
namespace {

using cvfosk::FOSKRoutingAdaptorSession;

constexpr const char* kOneSeed = R"([{"terminal":"PXI_Trig0","cost":0,"constraints":{}}])";

// Copies four bytes out of the logged input in the machine's byte order, using memcpy because the
// offset need not be aligned for a u32. There is no bounds check: offset + 4 must lie within the
// input.
uint32_t inputWord(const cvsim::LoggedRequest& request, size_t offset) {
  uint32_t value = 0;
  std::memcpy(&value, request.input.data() + offset, sizeof value);
  return value;
}

// With nothing to start from, the result is 0 and the output is still a valid empty list, so a
// caller can parse it without a special case.
TEST_F(SessionTest, CalculationWithoutSeedsMakesNoRequest) {
  OutText out;
  EXPECT_EQ(session->calculateRoute("[]", R"(["PXI_Trig1"])", "{}", &out), 0u);
  EXPECT_EQ(out.str(), "[]");
  EXPECT_EQ(cvsim::requestLog(kCalculateRoute).size(), 0u);
}

// Two destinations with two routes each make 4 routes. The room is also 2 * 2 = 4, so every route
// found fits.
TEST_F(SessionTest, CalculationReturnsTheKernelsResultWord) {
  cvsim::routing::setRoutesPerDestination(kBoard, 2);
  OutText out;
  // The simulated driver answers the number of routes found.
  EXPECT_EQ(session->calculateRoute(kOneSeed, R"(["PXI_Trig1","PXI_Trig2"])", "{}", &out), 4u);
  const auto log = cvsim::requestLog(kCalculateRoute);
  // Fatal, because log[0] is read next.
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(inputWord(log[0], 16), 1u);  // seeds
  EXPECT_EQ(inputWord(log[0], 32), 2u);  // destinations
  EXPECT_EQ(inputWord(log[0], 48), 4u);  // room
}

// A failed request still gives the caller a list that can be parsed, and only then throws. The
// report is empty because the driver supplied a code and no text.
TEST_F(SessionTest, FailedCalculationWritesAnEmptyListAndThrowsTheKernelsCode) {
  cvsim::injectDriverStatus(kCalculateRoute, -52008);
  OutText out;
  std::string report;
  EXPECT_EQ(thrownCode([&] { session->calculateRoute(kOneSeed, R"(["PXI_Trig1"])", "{}", &out); }, &report), -52008);
  EXPECT_EQ(out.str(), "[]");
  EXPECT_EQ(report, "");  // a bare code
}

// The undoing calls run in reverse order: unprogram, unreserve, destroy. The route stays in the
// driver until destroyRoute, so the final check shows that releasing alone is not what removes it
// from the list.
TEST_F(SessionTest, ReservedRouteIsProgrammedAndReleased) {
  OutText routes, conflicts;
  session->calculateRoute(kOneSeed, R"(["PXI_Trig1"])", "{}", &routes);
  session->reserveRoute(1, &conflicts);
  // Without a conflict the output is not written at all, not even with "[]".
  EXPECT_EQ(conflicts.text, nullptr);
  session->programRoute(1);
  auto held = cvsim::routing::routes(kBoard);
  ASSERT_EQ(held.size(), 1u);
  EXPECT_TRUE(held[0].reserved);
  EXPECT_TRUE(held[0].programmed);
  session->unprogramRoute(1);
  session->unreserveRoute(1);
  session->destroyRoute(1);
  EXPECT_TRUE(cvsim::routing::routes(kBoard).empty());
}

// No route was calculated, so ticket 77 is unknown to the driver and each call has to pass its
// code on.
TEST_F(SessionTest, RefusedRouteRequestsThrowTheKernelsCode) {
  EXPECT_EQ(thrownCode([&] { session->programRoute(77); }), -52005);
  EXPECT_EQ(thrownCode([&] { session->unprogramRoute(77); }), -52005);
  EXPECT_EQ(thrownCode([&] { session->unreserveRoute(77); }), -52005);
  EXPECT_EQ(thrownCode([&] { session->destroyRoute(77); }), -52005);
  OutText conflicts;
  EXPECT_EQ(thrownCode([&] { session->reserveRoute(77, &conflicts); }), -52005);
  EXPECT_EQ(conflicts.text, nullptr);  // only a conflict writes the list
  // Called without thrownCode: an exception here would fail the test.
  session->beginExceptionalRouteDestruction();
}

// The first session holds tickets 1 and 2 to the same destination, which do not conflict with each
// other. Tickets are counted per board, not per session, so the other session's first route is
// ticket 3; reserving it must name both holders.
TEST_F(SessionTest, ConflictingReservationListsTheOtherSessionsRoutes) {
  cvsim::routing::setRoutesPerDestination(kBoard, 2);
  OutText first;
  session->calculateRoute(kOneSeed, R"(["PXI_Trig3"])", "{}", &first);
  OutText none;
  session->reserveRoute(1, &none);
  session->reserveRoute(2, &none);

  // A second session on the same board. As a local object it closes before the fixture tears down
  // its own session and resets the board.
  FOSKRoutingAdaptorSession other(kRoutingPath, &reallocateText, nullptr, nullptr);
  OutText routes, conflicts;
  other.calculateRoute(kOneSeed, R"(["PXI_Trig3"])", "{}", &routes);
  EXPECT_EQ(thrownCode([&] { other.reserveRoute(3, &conflicts); }), -89137);
  // Session ids are known only at run time, so the expected text is put together here.
  const std::string id = std::to_string(session->sessionId());
  EXPECT_EQ(conflicts.str(), "[{\"sessionId\":" + id + ",\"ticket\":1},{\"sessionId\":" + id + ",\"ticket\":2}]");
}

// The path includes both ends, starting with the seed's terminal and ending with the destination.
TEST_F(SessionTest, TerminalPathNamesTheRoutesTerminals) {
  OutText routes, path;
  session->calculateRoute(R"([{"terminal":"PXI_Trig0","cost":0,"constraints":{}}])", R"(["PXI_Trig5"])", "{}", &routes);
  session->getRouteTerminalPath(1, &path);
  EXPECT_EQ(path.str(), R"(["PXI_Trig0","PXI_Trig5"])");
}

// When the room is too small, the driver answers -52019 and the session asks again with the size
// needed. It then keeps that size, so only the first long path costs two requests.
TEST_F(SessionTest, TerminalPathLongerThanTheRoomIsAskedForAgain) {
  OutText routes, path;
  session->calculateRoute(kOneSeed, R"(["PXI_Trig5"])", "{}", &routes);
  // This short path is fetched only to learn from the log how much room the session starts with,
  // so that the test does not depend on the exact number.
  session->getRouteTerminalPath(1, &path);
  const uint32_t startRoom = inputWord(cvsim::requestLog(kGetRouteTerminalPath).at(0), 16);
  EXPECT_GE(startRoom, 32u);

  // Eight more than the starting room, so the first request is bound to fall short: with a room of
  // 32 the path would have 40 terminals.
  const uint32_t longer = startRoom + 8;
  std::vector<uint32_t> ids(longer);
  std::string expected = "[";
  for (uint32_t i = 0; i < longer; ++i) {
    // Ids 2 to 9 are PXI_Trig0 to PXI_Trig7, and the path cycles through them: i = 9 gives id 3,
    // which is PXI_Trig1.
    ids[i] = 2 + i % 8;
    expected += (i ? ",\"PXI_Trig" : "\"PXI_Trig") + std::to_string(i % 8) + "\"";
  }
  expected += "]";
  cvsim::routing::setTerminalPath(kBoard, 1, ids);
  cvsim::clearRequestLog();
  session->getRouteTerminalPath(1, &path);
  EXPECT_EQ(path.str(), expected);
  session->getRouteTerminalPath(1, &path);
  const auto log = cvsim::requestLog(kGetRouteTerminalPath);
  // Two requests from the first call and one from the second.
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(inputWord(log[0], 16), startRoom);
  EXPECT_EQ(log[0].driverStatus, -52019);
  EXPECT_EQ(inputWord(log[1], 16), longer);
  EXPECT_EQ(inputWord(log[2], 16), longer);  // the next call starts with the larger room
  EXPECT_EQ(log[2].driverStatus, 0);
}

// If the allocation fails, the caller's pointer must keep its old value, since the old buffer
// still belongs to the caller. Both calls throw -52000, but their reports differ in constant and
// file name, and callers may see either form.
TEST_F(SessionTest, TextOutputWithoutMemoryKeepsTheCallersBuffer) {
  FOSKRoutingAdaptorSession starved(kRoutingPath, &refuseAllocation, nullptr, nullptr);
  char before[] = "kept";
  char* out = before;
  std::string report;
  EXPECT_EQ(thrownCode([&] { starved.calculateRoute("[]", "[]", "{}", &out); }, &report), -52000);
  EXPECT_EQ(out, before);
  EXPECT_EQ(memberText(report.c_str(), "error_constant"), "\"nCVBREMOS100::tStatus::kMemoryFull\"");
  EXPECT_EQ(memberText(report.c_str(), "file"), "\"cvfoskra/FOSKRoutingAdaptor\"");
  EXPECT_EQ(thrownCode([&] { starved.getHandledConstraints(&out); }, &report), -52000);
  EXPECT_EQ(memberText(report.c_str(), "error_constant"), "\"cvbremoerr_memoryFull\"");
  EXPECT_EQ(memberText(report.c_str(), "file"), "\"cvtrevo/TreVoUtils\"");
  // A missing output gives -52005 and not the memory code, so it is checked before any allocation
  // is tried.
  EXPECT_EQ(thrownCode([&] { starved.getHandledConstraints(nullptr); }), -52005);
}

// The kernel keeps every calculated route until it is destroyed, so a result
// the caller cannot receive must not leave routes behind.
TEST_F(SessionTest, MissingOutputIsRefusedBeforeTheKernelIsAsked) {
  // Creates ticket 1 first, so the reserve and path calls below name a valid route and can fail
  // only because of their missing output.
  OutText routes;
  session->calculateRoute(kOneSeed, R"(["PXI_Trig1"])", "{}", &routes);
  cvsim::clearRequestLog();
  struct Case {
    const char* what;
    void (*call)(FOSKRoutingAdaptorSession&);
  };
  const Case cases[] = {
      {"calculateRoute", [](FOSKRoutingAdaptorSession& s) { s.calculateRoute(kOneSeed, R"(["PXI_Trig2"])", "{}", nullptr); }},
      {"reserveRoute", [](FOSKRoutingAdaptorSession& s) { s.reserveRoute(1, nullptr); }},
      {"getRouteTerminalPath", [](FOSKRoutingAdaptorSession& s) { s.getRouteTerminalPath(1, nullptr); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(thrownCode([&] { c.call(*session); }), -52005);
  }
  // Looks at requests of every kind, not only calculations.
  EXPECT_TRUE(cvsim::requestLog().empty());
  const auto held = cvsim::routing::routes(kBoard);
  // Still only the route from the setup: the refused calculation added none, and the refused
  // reservation did not take hold of it.
  ASSERT_EQ(held.size(), 1u);
  EXPECT_FALSE(held[0].reserved);
}

// Two destinations with two routes each leave 4 routes in the driver before the text allocation
// fails. The caller never learns their tickets and could not destroy them, so the session has to
// send one destroy request per route before it throws.
TEST_F(SessionTest, CalculatedRoutesThatCannotBeHandedOutAreDestroyed) {
  cvsim::routing::setRoutesPerDestination(kBoard, 2);
  FOSKRoutingAdaptorSession starved(kRoutingPath, &refuseAllocation, nullptr, nullptr);
  char* out = nullptr;
  EXPECT_EQ(thrownCode([&] { starved.calculateRoute(kOneSeed, R"(["PXI_Trig1","PXI_Trig2"])", "{}", &out); }),
            -52000);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(cvsim::requestLog(kDestroyRoute).size(), 4u);
  EXPECT_TRUE(cvsim::routing::routes(kBoard).empty());
}

// The request carries the terminal the iterator stands on. PXI_Trig2 has id 4; "floating" adds bit
// 16 to the answer, giving 65540, and "default" gives plain 4.
TEST_F(SessionTest, ResetTerminalIsCalculatedForTheIteratorsTerminal) {
  // The iterator belongs to the caller, so the unique_ptr deletes it.
  std::unique_ptr<cvtrevo::TerminalIteratorInterface> iterator(session->getAllTerminals());
  for (int i = 0; i < 3; ++i) iterator->next();  // PXI_Trig2
  EXPECT_EQ(session->calculateResetTerminal(iterator.get(), "floating"), 4u | 1u << 16);
  EXPECT_EQ(session->calculateResetTerminal(iterator.get(), "default"), 4u);
  const auto log = cvsim::requestLog(kCalculateResetTerminal);
  ASSERT_EQ(log.size(), 2u);
  // The session id takes up the first eight bytes of the request.
  uint64_t sessionId = 0;
  std::memcpy(&sessionId, log[0].input.data(), sizeof sessionId);
  EXPECT_EQ(sessionId, session->sessionId());

  std::string report;
  // The selector is matched with its letter case, unlike the terminal names in seeds.
  EXPECT_EQ(thrownCode([&] { session->calculateResetTerminal(iterator.get(), "Default"); }, &report), -50003);
  EXPECT_EQ(memberText(report.c_str(), "error_constant"), "\"cvteskerr_badSelector\"");
  // Together with the first three steps this makes ten, which moves the iterator past its last
  // terminal, so there is no terminal left to ask about.
  for (int i = 0; i < 7; ++i) iterator->next();
  EXPECT_EQ(thrownCode([&] { session->calculateResetTerminal(iterator.get(), "default"); }), -52005);
  EXPECT_EQ(thrownCode([&] { session->calculateResetTerminal(nullptr, "default"); }), -52005);
  // The count is unchanged, so all three bad calls were refused before a request was made.
  EXPECT_EQ(cvsim::requestLog(kCalculateResetTerminal).size(), 2u);
}

// Not built on SessionTest, because its SetUp would already open a session and then clear the log
// that these tests read.
class SessionCreationTest : public testing::Test {
 protected:
  void SetUp() override { resetBoards(); }
  void TearDown() override { resetBoards(); }
  // Opens a session and closes it at once, giving 0 on success. Only failures of the constructor
  // are of interest.
  static int32_t create(const char* path, std::string* report = nullptr) {
    return thrownCode([&] { FOSKRoutingAdaptorSession session(path, &reallocateText, nullptr, nullptr); }, report);
  }
};

// The inner block ends the session's life before the last check, which shows that the destructor
// takes back exactly the registration the constructor added.
TEST_F(SessionCreationTest, OpensRegistersAndUnregistersTheDemotionNotification) {
  const size_t before = cvsim::notificationRegistrations().size();
  {
    FOSKRoutingAdaptorSession session(kRoutingPath, &reallocateText, nullptr, nullptr);
    const auto registrations = cvsim::notificationRegistrations();
    ASSERT_EQ(registrations.size(), before + 1);
    EXPECT_EQ(registrations.back().selector, 0x80000000u);
    EXPECT_EQ(registrations.back().interface, cvsim::Interface::routing);
    const auto names = cvsim::requestLog(kGetTopographyName);
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(inputWord(names[0], 8), 128u);
  }
  EXPECT_EQ(cvsim::notificationRegistrations().size(), before);
}

TEST_F(SessionCreationTest, MissingInterfaceIsTheOpenFailure) {
  EXPECT_EQ(create("/dev/cv/nothing\\routing_routing\\0"), -52006);
}

// The limit is 256 characters without the NUL. The two codes tell the cases apart: -52005 means
// the path was refused by length, -52006 that opening was tried and nothing was found there.
TEST_F(SessionCreationTest, OverlongPathIsRefusedBeforeAnythingOpens) {
  std::string longest = "/nowhere/";
  longest.resize(256, 'x');
  EXPECT_EQ(create((longest + "x").c_str()), -52005);
  EXPECT_EQ(create(nullptr), -52005);
  EXPECT_EQ(cvsim::requestLog().size(), 0u);
  EXPECT_EQ(create(longest.c_str()), -52006);  // 256 characters are tried
  // A path without its terminator is read no further than the limit.
  const std::vector<char> unterminated(300, 'x');
  EXPECT_EQ(create(unterminated.data()), -52005);
  // The log is empty even after the 256-character attempt, so an open that fails leaves no entry
  // in it.
  EXPECT_EQ(cvsim::requestLog().size(), 0u);
}

// The name comes from the driver and is looked up by the session, so a board with an unknown
// topography fails during construction. No registration may stay behind, because the destructor of
// an object that was never completed does not run.
TEST_F(SessionCreationTest, UnknownTopographyIsABadSelector) {
  const size_t before = cvsim::notificationRegistrations().size();
  cvsim::routing::setTopographyName(kBoard, "starTrigger");
  std::string report;
  EXPECT_EQ(create(kRoutingPath, &report), -50003);
  EXPECT_EQ(memberText(report.c_str(), "cvfosk_debug"), "\"Topography not found: starTrigger\"");
  EXPECT_EQ(cvsim::notificationRegistrations().size(), before);
}

// Both creations get as far as opening the interface and then fail in a later step. The
// constructor has to close the descriptor on its way out, hence two opens matched by two closes.
// The injected faults are removed by the reset in TearDown, so they do not reach the next test.
TEST_F(SessionCreationTest, FailedRequestsUndoTheFinishedSteps) {
  cvsim::injectDriverStatus(kGetTopographyName, -52008);
  EXPECT_EQ(create(kRoutingPath), -52008);
  cvsim::injectErrno(0x4010FF00, EPERM);
  EXPECT_EQ(create(kRoutingPath), -52008);
  // Every descriptor that was opened was closed again.
  size_t opened = 0, closed = 0;
  for (const auto& entry : cvsim::requestLog()) {
    if (entry.operation == cvsim::Operation::open) ++opened;
    if (entry.operation == cvsim::Operation::close) ++closed;
  }
  EXPECT_EQ(opened, 2u);
  EXPECT_EQ(closed, opened);
}

}  // namespace
}  // namespace routingtest
