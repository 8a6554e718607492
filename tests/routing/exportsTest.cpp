// The exported routing-adaptor functions as a route-configuration service
// uses them: the built plugin loaded by name, every function resolved by name.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "cvsim/control.h"
#include "errors/jsonScanner.h"
#include "errors/status.h"
#include "model/routingControl.h"

namespace {

constexpr const char* kBoard = "board0";
// The doubled backslashes are C++ escapes; the plugin receives single ones. The board's name in it
// must match kBoard, through which the tests look into the simulation.
constexpr const char* kRoutingPath = "/dev/cv/board0\\routing_routing\\0";
constexpr const char* kOneSeed = R"([{"terminal":"PXI_Trig0","cost":0,"constraints":{}}])";
constexpr uint32_t kCalculateRoute = 0x208001;
constexpr uint32_t kDestroyRoute = 0x208002;

using Session = void;
using Iterator = void;
using Reallocate = void* (*)(void*, uint64_t);
using Demotion = int32_t (*)(void*, int32_t, cverr::Status*);

// realloc takes null as the previous block, so this serves first allocations as well as growth.
// The memory is the C heap's, which is why TearDown can release it with free.
void* reallocateText(void* previous, uint64_t size) { return std::realloc(previous, size); }
void* refuseAllocation(void*, uint64_t) { return nullptr; }

// The 22 functions, resolved from the plugin.
struct RoutingAdaptor {
  // dlsym yields a bare address, so nothing checks these signatures against the plugin. A changed
  // export must be followed here by hand, or the call passes its arguments wrongly without any
  // message from the compiler.
  Session* (*createSessionWithDemotionFunc)(const char*, Reallocate, Demotion, void*, cverr::Status*);
  Session* (*createSession)(const char*, Reallocate, cverr::Status*);
  void (*destroySession)(Session*);
  void (*getHandledConstraints)(Session*, char**, cverr::Status*);
  uint32_t (*calculateRoute)(Session*, const char*, const char*, const char*, char**, cverr::Status*);
  void (*reserveRoute)(Session*, uint32_t, char**, cverr::Status*);
  void (*programRoute)(Session*, uint32_t, cverr::Status*);
  // Functions without a status parameter cannot report a failure; the tests look for their effect
  // in the simulation instead.
  void (*unprogramRoute)(Session*, uint32_t);
  void (*unreserveRoute)(Session*, uint32_t);
  void (*beginExceptionalRouteDestruction)(Session*, ...);
  void (*destroyRoute)(Session*, uint32_t);
  void (*getRouteTerminalPath)(Session*, uint32_t, char**, cverr::Status*);
  uint32_t (*getAPIVersion)();
  Iterator* (*getAllTerminals)(Session*, cverr::Status*);
  void (*next)(Iterator*, cverr::Status*);
  bool (*isEnd)(Iterator*);
  bool (*getBoolAttribute)(Iterator*, const char*, cverr::Status*);
  const char* (*getStringAttribute)(Iterator*, const char*, cverr::Status*);
  uint32_t (*getU32Attribute)(Iterator*, const char*, cverr::Status*);
  void (*resetTerminal)(Iterator*, const char*, cverr::Status*);
  uint32_t (*calculateResetTerminal)(Session*, Iterator*, const char*, cverr::Status*);
  void (*destroyIterator)(Iterator*);
};

// The function type is deduced from the table's member, so the cast always matches the slot it
// fills. A failed assertion leaves only this helper, so the remaining names are still tried and
// each missing one is named.
template <typename Function>
void resolve(void* library, const char* suffix, Function& function) {
  const std::string name = std::string("cvtrevo_ra_cvmalenoostrau_") + suffix;
  function = reinterpret_cast<Function>(dlsym(library, name.c_str()));
  ASSERT_NE(function, nullptr) << name;
}

class ExportsTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    // RTLD_NOW makes a plugin with unresolved functions fail here and not in the middle of a test.
    // RTLD_LOCAL keeps its symbols out of the global scope, so they are found through this handle.
    library = dlopen(CV_PLUGIN_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    RoutingAdaptor& a = adaptor;
    resolve(library, "createSessionWithDemotionFunc", a.createSessionWithDemotionFunc);
    resolve(library, "createSession", a.createSession);
    resolve(library, "destroySession", a.destroySession);
    resolve(library, "getHandledConstraints", a.getHandledConstraints);
    resolve(library, "calculateRoute", a.calculateRoute);
    resolve(library, "reserveRoute", a.reserveRoute);
    resolve(library, "programRoute", a.programRoute);
    resolve(library, "unprogramRoute", a.unprogramRoute);
    resolve(library, "unreserveRoute", a.unreserveRoute);
    resolve(library, "beginExceptionalRouteDestruction", a.beginExceptionalRouteDestruction);
    resolve(library, "destroyRoute", a.destroyRoute);
    resolve(library, "getRouteTerminalPath", a.getRouteTerminalPath);
    resolve(library, "getAPIVersion", a.getAPIVersion);
    resolve(library, "getAllTerminals", a.getAllTerminals);
    resolve(library, "TerminalIterator_next", a.next);
    resolve(library, "TerminalIterator_isEnd", a.isEnd);
    resolve(library, "TerminalIterator_getBoolAttribute", a.getBoolAttribute);
    resolve(library, "TerminalIterator_getStringAttribute", a.getStringAttribute);
    resolve(library, "TerminalIterator_getU32Attribute", a.getU32Attribute);
    resolve(library, "TerminalIterator_resetTerminal", a.resetTerminal);
    resolve(library, "TerminalIterator_calculateResetTerminal", a.calculateResetTerminal);
    resolve(library, "TerminalIterator_destroy", a.destroyIterator);
  }
  static void TearDownTestSuite() {
    if (library) dlclose(library);
    library = nullptr;
  }

  void SetUp() override {
    // The last entry to be resolved: null means that the plugin was not loaded or lacks this
    // function. Without the check the test would go on to call through null pointers.
    ASSERT_NE(adaptor.destroyIterator, nullptr);
    cvsim::routing::resetRouting();
    cvsim::clearInjections();
    cvsim::clearRequestLog();
    cverr::Status status;
    session = adaptor.createSession(kRoutingPath, &reallocateText, &status);
    ASSERT_NE(session, nullptr) << status.text();
    ASSERT_EQ(status.code, 0);
    // Cleared a second time because creating the session may itself send requests; tests that
    // expect an empty log count only what they caused.
    cvsim::clearRequestLog();
  }
  void TearDown() override {
    adaptor.destroySession(session);
    // A test passes the same `out` to call after call, so at most one buffer is left to release.
    // Where no text was returned it is null, which free accepts.
    std::free(out);
    cvsim::routing::resetRouting();
    cvsim::clearInjections();
  }

  // Returns the member's value as raw JSON, so a string keeps its quotes and expected values must
  // include them. The two markers have no quotes and thus cannot be mistaken for a string value.
  static std::string member(const cverr::Status& status, const char* name) {
    const char* value = cverr::jsonFindMember(status.text(), name);
    if (!value) return "<absent>";
    cverr::JsonValueInfo info;
    const char* end = cverr::jsonScanValue(value, info);
    return end ? std::string(cverr::jsonSkipSpace(value), end) : "<malformed>";
  }
  // Building a std::string from null is undefined, so a missing text gets a marker that shows up
  // in the failure message.
  std::string outText() const { return out ? out : "<null>"; }

  // Loaded once and shared by the whole suite. `session` and `out` are per test, since GoogleTest
  // builds a new fixture object for each.
  static inline void* library = nullptr;
  static inline RoutingAdaptor adaptor{};
  Session* session = nullptr;
  char* out = nullptr;
};

TEST_F(ExportsTest, ApiVersionIsThree) { EXPECT_EQ(adaptor.getAPIVersion(), 3u); }

TEST_F(ExportsTest, RouteIsCalculatedReservedProgrammedAndDestroyed) {
  cverr::Status status;
  EXPECT_EQ(adaptor.calculateRoute(session, kOneSeed, R"(["PXI_Trig4"])", "{}", &out, &status), 1u);
  // The only seed, PXI_Trig0 at cost 0, reaches PXI_Trig4 at cost 1; index 0 points back to that
  // seed. The ticket is 1 because SetUp has reset the routing, and the calls below rely on it.
  EXPECT_EQ(outText(), R"([{"ticket":1,"destination":"PXI_Trig4","cost":1,"indexOfStartingSeed":0,"constraints":{}}])");
  adaptor.reserveRoute(session, 1, &out, &status);
  adaptor.programRoute(session, 1, &status);
  adaptor.getRouteTerminalPath(session, 1, &out, &status);
  EXPECT_EQ(outText(), R"(["PXI_Trig0","PXI_Trig4"])");
  adaptor.getHandledConstraints(session, &out, &status);
  EXPECT_EQ(outText(), R"(["inversionNeeded"])");
  // One check covers all the calls above: a status that holds an error is left as it is by later
  // calls, so an early failure would still be here.
  EXPECT_EQ(status.code, 0) << status.text();
  adaptor.beginExceptionalRouteDestruction(session, 1, "unread");
  // Undone in the reverse order of reserving and programming. None of these calls takes a status,
  // so the empty route list is the proof that they worked.
  adaptor.unprogramRoute(session, 1);
  adaptor.unreserveRoute(session, 1);
  adaptor.destroyRoute(session, 1);
  EXPECT_TRUE(cvsim::routing::routes(kBoard).empty());
}

TEST_F(ExportsTest, FailedStatusOnEntryCallsNothing) {
  cverr::Status status(-52005);
  // Any non-null address will do: it is only compared, never read as text. A call that cleared or
  // replaced the pointer would be noticed.
  char* untouched = reinterpret_cast<char*>(&status);
  char* given = untouched;
  EXPECT_EQ(adaptor.calculateRoute(session, kOneSeed, R"(["PXI_Trig4"])", "{}", &given, &status), 0u);
  EXPECT_EQ(given, untouched);
  EXPECT_EQ(adaptor.getAllTerminals(session, &status), nullptr);
  adaptor.programRoute(session, 1, &status);
  EXPECT_EQ(adaptor.createSession(kRoutingPath, &reallocateText, &status), nullptr);
  EXPECT_EQ(status.code, -52005);
  EXPECT_EQ(status.json, nullptr);
  // Shows that the calls stopped before the driver, and did not merely hide its answer.
  EXPECT_TRUE(cvsim::requestLog().empty());
}

TEST_F(ExportsTest, WarningOnEntryGoesOnAndAnErrorReplacesIt) {
  // A positive code is a warning. It must survive a call that succeeds and give way to the error
  // of one that fails.
  cverr::Status status(5);
  adaptor.getHandledConstraints(session, &out, &status);
  EXPECT_EQ(outText(), R"(["inversionNeeded"])");
  EXPECT_EQ(status.code, 5);
  adaptor.programRoute(session, 42, &status);
  EXPECT_EQ(status.code, -52005);
}

TEST_F(ExportsTest, KernelRefusalsReachTheStatusOrAreDropped) {
  cverr::Status status;
  // No route was calculated in this test, so ticket 42 is unknown to the kernel.
  adaptor.programRoute(session, 42, &status);
  EXPECT_EQ(status.code, -52005);
  adaptor.destroyRoute(session, 42);  // refused by the kernel: nobody hears of it
  adaptor.unreserveRoute(session, 42);
  adaptor.unprogramRoute(session, 42);
  // The request log is the only witness here: one entry shows that the request was sent on and not
  // filtered out in the adaptor, and its driver status shows the refusal.
  EXPECT_EQ(cvsim::requestLog(kDestroyRoute).size(), 1u);
  EXPECT_EQ(cvsim::requestLog(kDestroyRoute)[0].driverStatus, -52005);
}

TEST_F(ExportsTest, ConflictingReservationReportsTheConflicts) {
  cverr::Status status;
  adaptor.calculateRoute(session, kOneSeed, R"(["PXI_Trig6"])", "{}", &out, &status);
  adaptor.reserveRoute(session, 1, &out, &status);
  Session* other = adaptor.createSession(kRoutingPath, &reallocateText, &status);
  ASSERT_NE(other, nullptr);
  // Tickets run on across the sessions of a board: the first session took 1, so this route gets 2.
  // Both routes lead from the same seed to PXI_Trig6, which the first has already reserved.
  adaptor.calculateRoute(other, kOneSeed, R"(["PXI_Trig6"])", "{}", &out, &status);
  adaptor.reserveRoute(other, 2, &out, &status);
  EXPECT_EQ(status.code, -89137);
  // The conflict names the holder and not the caller: the first session's handle as a decimal
  // number, with its ticket 1.
  EXPECT_EQ(outText(), "[{\"sessionId\":" + std::to_string(reinterpret_cast<uintptr_t>(session)) + ",\"ticket\":1}]");
  // TearDown knows only `session`, so a second one has to be closed by the test.
  adaptor.destroySession(other);
}

TEST_F(ExportsTest, MalformedInputCarriesItsReport) {
  cverr::Status status;
  // Valid JSON of the wrong shape: the seed list holds a number where an object is expected. The
  // empty log below shows that it is refused before any request goes to the driver.
  EXPECT_EQ(adaptor.calculateRoute(session, "[1]", "[]", "{}", &out, &status), 0u);
  EXPECT_EQ(status.code, -52005);
  EXPECT_EQ(member(status, "cvtrevo_debug"), "\"seed must be an object\"");
  EXPECT_EQ(out, nullptr);
  EXPECT_TRUE(cvsim::requestLog(kCalculateRoute).empty());
}

TEST_F(ExportsTest, IteratorWalksTheTerminals) {
  cverr::Status status;
  Iterator* iterator = adaptor.getAllTerminals(session, &status);
  ASSERT_NE(iterator, nullptr);
  EXPECT_EQ(adaptor.getU32Attribute(iterator, "id", &status), 1u);
  EXPECT_STREQ(adaptor.getStringAttribute(iterator, "name", &status), "FLOAT");
  EXPECT_TRUE(adaptor.getBoolAttribute(iterator, "isOwned", &status));
  EXPECT_EQ(status.code, 0);
  adaptor.next(iterator, &status);
  adaptor.resetTerminal(iterator, "floating", &status);
  EXPECT_EQ(adaptor.calculateResetTerminal(session, iterator, "default", &status), 2u);
  EXPECT_EQ(status.code, 0);
  // Starts at 1 for the step already made above. The loop adds nine, so ten steps lead from the
  // first terminal past the last: the board lists ten.
  int steps = 1;
  while (!adaptor.isEnd(iterator)) {
    adaptor.next(iterator, &status);
    ++steps;
  }
  EXPECT_EQ(steps, 10);
  EXPECT_TRUE(adaptor.isEnd(iterator));
  // At the end a read answers false, which could also be a real value; only the code tells the two
  // apart.
  EXPECT_EQ(adaptor.getBoolAttribute(iterator, "IsExternal", &status), false);
  EXPECT_EQ(status.code, -50003);
  adaptor.destroyIterator(iterator);
}

TEST_F(ExportsTest, NullArgumentsAreRefusedOrIgnored) {
  // These have no status to report to, so passing null must simply do nothing; a crash would be
  // the failure.
  adaptor.destroySession(nullptr);
  adaptor.destroyIterator(nullptr);
  adaptor.destroyRoute(nullptr, 1);
  adaptor.unprogramRoute(nullptr, 1);
  adaptor.unreserveRoute(nullptr, 1);
  adaptor.beginExceptionalRouteDestruction(nullptr);
  // A null iterator counts as ended, so a loop over a failed getAllTerminals does not run at all.
  EXPECT_TRUE(adaptor.isEnd(nullptr));
  struct Case {
    const char* what;
    // A plain function pointer, which only lambdas without captures convert to; hence the adaptor,
    // session, output and status all come in as parameters.
    void (*call)(RoutingAdaptor&, Session*, char**, cverr::Status*);
  };
  const Case cases[] = {
      {"no session", [](RoutingAdaptor& a, Session*, char** o, cverr::Status* s) { a.getHandledConstraints(nullptr, o, s); }},
      {"no out", [](RoutingAdaptor& a, Session* se, char**, cverr::Status* s) { a.getHandledConstraints(se, nullptr, s); }},
      {"no iterator", [](RoutingAdaptor& a, Session*, char**, cverr::Status* s) { a.next(nullptr, s); }},
      {"no iterator to reset", [](RoutingAdaptor& a, Session* se, char**, cverr::Status* s) {
         a.calculateResetTerminal(se, nullptr, "default", s);
       }},
      {"no allocation function", [](RoutingAdaptor& a, Session*, char**, cverr::Status* s) {
         EXPECT_EQ(a.createSession(kRoutingPath, nullptr, s), nullptr);
       }},
      {"no path", [](RoutingAdaptor& a, Session*, char**, cverr::Status* s) {
         EXPECT_EQ(a.createSession(nullptr, &reallocateText, s), nullptr);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // New for each case: a status that already holds an error would stop the next call before it
    // looked at its arguments, and the old code would pass for the new one.
    cverr::Status status;
    c.call(adaptor, session, &out, &status);
    EXPECT_EQ(status.code, -52005);
  }
  // Without a status nothing can be reported, and nothing is done.
  EXPECT_EQ(adaptor.calculateRoute(session, kOneSeed, R"(["PXI_Trig4"])", "{}", &out, nullptr), 0u);
  // With no status to read, the empty log is what shows that no route was asked for.
  EXPECT_TRUE(cvsim::requestLog(kCalculateRoute).empty());
}

TEST_F(ExportsTest, CreationFailuresLeaveNoSession) {
  cverr::Status status;
  EXPECT_EQ(adaptor.createSession("/dev/cv/board9\\routing_routing\\0", &reallocateText, &status), nullptr);
  EXPECT_EQ(status.code, -52006);
  // A second status, because the first now holds an error and would keep the next creation from
  // being tried.
  cverr::Status unknown;
  // Changed only after SetUp has opened its session, so just the creation below meets the unknown
  // name.
  cvsim::routing::setTopographyName(kBoard, "pxiTriggerRouting2");
  EXPECT_EQ(adaptor.createSessionWithDemotionFunc(kRoutingPath, &reallocateText, nullptr, nullptr, &unknown), nullptr);
  EXPECT_EQ(unknown.code, -50003);
  EXPECT_EQ(member(unknown, "cvfosk_debug"), "\"Topography not found: pxiTriggerRouting2\"");
}

TEST_F(ExportsTest, AllocationFailuresAreMemoryFull) {
  cverr::Status status;
  Session* starved = adaptor.createSession(kRoutingPath, &refuseAllocation, &status);
  // Creation succeeds although every allocation is refused: the function given is needed for
  // returned texts, not for the session itself.
  ASSERT_NE(starved, nullptr);
  // Even with no seeds and no destinations there is a result text to return, so the refusal is met
  // without a real route.
  adaptor.calculateRoute(starved, "[]", "[]", "{}", &out, &status);
  EXPECT_EQ(status.code, -52000);
  EXPECT_EQ(member(status, "file"), "\"cvfoskra/FOSKRoutingAdaptor\"");
  cverr::Status constraints;
  adaptor.getHandledConstraints(starved, &out, &constraints);
  EXPECT_EQ(constraints.code, -52000);
  EXPECT_EQ(member(constraints, "error_constant"), "\"cvbremoerr_memoryFull\"");
  // Both failures carry the same code but name different files, so the report tells which part of
  // the adaptor ran out of memory.
  EXPECT_EQ(member(constraints, "file"), "\"cvtrevo/TreVoUtils\"");
  // Neither failed call may leave a pointer behind, since TearDown frees whatever is in `out`.
  EXPECT_EQ(out, nullptr);
  adaptor.destroySession(starved);
}

}  // namespace
