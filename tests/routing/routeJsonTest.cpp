/*
 * Feeds JSON texts to calculateRoute on a simulated board and checks both ends: the text handed
 * back to the caller, and the calculation that the simulated driver recorded or the request log
 * shows. The fixture resets the board before each test, so ticket numbers start at 1 and exact
 * output texts can be compared. Inputs fall into three outcomes that the tests keep apart: a
 * calculation, an empty list without a request, and an exception with an exact debug member. The
 * last is covered by one test body that runs over a table of bad inputs.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "errors/jsonScanner.h"
#include "model/routingControl.h"
#include "routing/sessionFixture.h"

namespace routingtest {
namespace {

// The seed costs 0, so costs in the expected outputs are those added by the simulated driver: the
// first route to a destination costs 1.
constexpr const char* kOneSeed = R"([{"terminal":"PXI_Trig0","cost":0,"constraints":{}}])";

class RouteJsonTest : public SessionTest {
 protected:
  // Calculates and answers the output text.
  std::string calculate(const char* seeds, const char* destinations, const char* modifiers = "{}") {
    // OutText overloads the address operator, so `&out` is the char** the session expects. str()
    // copies the text before the destructor frees it.
    OutText out;
    session->calculateRoute(seeds, destinations, modifiers, &out);
    return out.str();
  }
  std::vector<cvsim::routing::Calculation> calculations() { return cvsim::routing::calculations(kBoard); }
};

// PXI_Trig0 has id 2 and PXI_Trig1 id 3, so "pxi_trig0" must arrive as 2. The second seed also has
// its members in another order and carries a device token, neither of which disturbs the reading.
TEST_F(RouteJsonTest, SeedTerminalNamesIgnoreLetterCase) {
  calculate(R"([{"terminal":"pxi_trig0","cost":2,"constraints":{}},
               {"cost":5,"terminal":"nowhere","constraints":{"inversionNeeded":true},"srcDeviceToken":"x"}])",
            R"(["PXI_Trig1"])");
  const auto done = calculations();
  // The size checks are fatal because the lines below index into these lists.
  ASSERT_EQ(done.size(), 1u);
  ASSERT_EQ(done[0].seeds.size(), 2u);
  EXPECT_EQ(done[0].seeds[0].terminalId, 2u);
  EXPECT_EQ(done[0].seeds[0].cost, 2u);
  EXPECT_EQ(done[0].seeds[0].inversionNeeded, 0);
  EXPECT_EQ(done[0].seeds[1].terminalId, 0u);  // no such terminal: id 0, no error
  EXPECT_EQ(done[0].seeds[1].cost, 5u);
  EXPECT_EQ(done[0].seeds[1].inversionNeeded, 1);
  EXPECT_EQ(done[0].destinations, std::vector<uint32_t>{3});
  EXPECT_EQ(done[0].capacity, 2u);  // room for two routes per destination
  EXPECT_EQ(done[0].sessionId, session->sessionId());
}

// An unknown destination is still sent and comes back with an empty name, where a refusal might be
// expected. The second calculation continues with ticket 4, since the board goes on counting, and
// its seed cost of 4 gives a route cost of 5.
TEST_F(RouteJsonTest, RoutesAreWrittenCompactInTheKernelsOrder) {
  EXPECT_EQ(calculate(kOneSeed, R"(["PXI_Trig2","PXI_Trig7","elsewhere"])"),
            R"([{"ticket":1,"destination":"PXI_Trig2","cost":1,"indexOfStartingSeed":0,"constraints":{}},)"
            R"({"ticket":2,"destination":"PXI_Trig7","cost":1,"indexOfStartingSeed":0,"constraints":{}},)"
            R"({"ticket":3,"destination":"","cost":1,"indexOfStartingSeed":0,"constraints":{}}])");
  EXPECT_EQ(calculate(R"([{"terminal":"FLOAT","cost":4,"constraints":{"inversionNeeded":true}}])", R"(["dummy"])"),
            R"([{"ticket":4,"destination":"dummy","cost":5,"indexOfStartingSeed":0,)"
            R"("constraints":{"inversionNeeded":true}}])");
}

// Five destinations with two routes each give ten elements of about 88 characters, close to 900 in
// all. That is too long for 512 bytes but fits in 1024, so the buffer has to grow from its first
// 256 bytes by doubling twice.
TEST_F(RouteJsonTest, LongOutputsGrowTheWriterBuffer) {
  cvsim::routing::setRoutesPerDestination(kBoard, 2);
  const std::string routes = calculate(kOneSeed, R"(["PXI_Trig0","PXI_Trig1","PXI_Trig2","PXI_Trig3","PXI_Trig4"])");
  cverr::JsonValueInfo info;
  // The scan gives null for malformed text and otherwise the position behind the value. Finding
  // the NUL there proves that nothing follows the array.
  const char* end = cverr::jsonScanValue(routes.c_str(), info);
  ASSERT_NE(end, nullptr) << routes;
  EXPECT_EQ(*end, '\0');
  size_t elements = 0;
  for (const char* e = cverr::jsonFirstElement(routes.c_str()); e; e = cverr::jsonNextElement(cverr::jsonScanValue(e, info)))
    ++elements;
  EXPECT_EQ(elements, 10u);
  // The text is handed out in the doubled writer buffer.
  EXPECT_GT(routes.size(), 512u);
  EXPECT_EQ(lastReallocateSize(), 1024u);
}

// The request has room for two routes per destination, here 1 * 2 = 2, while the driver is set to
// find three. The list must stop at ticket 2 and not run on past the room.
TEST_F(RouteJsonTest, RoutesBeyondTheRoomAreNotRead) {
  cvsim::routing::setRoutesPerDestination(kBoard, 3);
  const std::string routes = calculate(kOneSeed, R"(["PXI_Trig1"])");
  EXPECT_EQ(routes, R"([{"ticket":1,"destination":"PXI_Trig1","cost":1,"indexOfStartingSeed":0,"constraints":{}},)"
                    R"({"ticket":2,"destination":"PXI_Trig1","cost":2,"indexOfStartingSeed":0,"constraints":{}}])");
}

TEST_F(RouteJsonTest, HandledConstraintsListTheTable) {
  OutText out;
  session->getHandledConstraints(&out);
  EXPECT_EQ(out.str(), R"(["inversionNeeded"])");
  // The text has only 19 characters, so this pins that the writer's first buffer of 256 bytes is
  // handed out without being shrunk.
  EXPECT_EQ(lastReallocateSize(), 256u);
}

// Both groups set the same flag and are applied in the order they stand in the text, so `required`
// with false undoes an earlier `optional` with true. Unknown members are ignored inside
// `optional`, as is an unknown group such as "other".
TEST_F(RouteJsonTest, ModifierFlagsReachTheRequest) {
  calculate(kOneSeed, R"(["PXI_Trig1"])", R"({"required":{"calculateIgnoresReservations":true}})");
  calculate(kOneSeed, R"(["PXI_Trig1"])",
            R"({"optional":{"calculateIgnoresReservations":true,"n":3,"s":"x","b":false},)"
            R"("required":{"calculateIgnoresReservations":false},"other":{}})");
  // Well-formed modifiers that are no object count as no modifiers: the calculation still goes
  // ahead, with flags 0.
  calculate(kOneSeed, R"(["PXI_Trig1"])", "[]");
  const auto done = calculations();
  ASSERT_EQ(done.size(), 3u);
  EXPECT_EQ(done[0].flags, 1u);
  EXPECT_EQ(done[1].flags, 0u);  // the later member cleared it
  EXPECT_EQ(done[2].flags, 0u);
}

// A required modifier that is not known cannot be honoured, so the answer is an empty list without
// an exception or a request. This holds for boolean and string values; a number is refused with an
// exception, as the table below shows.
TEST_F(RouteJsonTest, UnsupportedRequiredModifiersCalculateNothing) {
  for (const char* modifiers : {R"({"required":{"fastest":true}})", R"({"required":{"strategy":"cheap"}})"}) {
    EXPECT_EQ(calculate(kOneSeed, R"(["PXI_Trig1"])", modifiers), "[]");
    // Two brackets and the NUL: the empty list is allocated to its exact size instead of using the
    // 256-byte writer buffer.
    EXPECT_EQ(lastReallocateSize(), 3u);
  }
  EXPECT_EQ(cvsim::requestLog(kCalculateRoute).size(), 0u);
}

// Well-formed JSON of the wrong kind, and empty arrays, mean that there is nothing to calculate.
// They are not errors, in contrast to a bad element inside an array or a malformed text.
TEST_F(RouteJsonTest, TextsThatAreNotArraysGiveNothing) {
  EXPECT_EQ(calculate("{}", R"(["PXI_Trig1"])"), "[]");
  EXPECT_EQ(calculate(kOneSeed, R"("PXI_Trig1")"), "[]");
  EXPECT_EQ(calculate("[]", "[]"), "[]");
  EXPECT_EQ(cvsim::requestLog(kCalculateRoute).size(), 0u);
}

// One row of bad input. `what` also becomes the test's name, so it must remain unique after spaces
// are dropped.
struct RefusalCase {
  const char* what;
  const char* seeds;
  const char* destinations;
  const char* modifiers;
  const char* debug;  // the exact "cvtrevo_debug" value
};

// The fixture is already a test class, so only the parameter interface is added; TestWithParam
// would bring in a second testing::Test base.
class RouteRefusalTest : public RouteJsonTest, public testing::WithParamInterface<RefusalCase> {};

TEST_P(RouteRefusalTest, IsInvalidParameterWithItsDebugMember) {
  const RefusalCase& c = GetParam();
  OutText out;
  std::string report;
  // thrownCode gives 0 when nothing is thrown, so an input that is wrongly accepted fails here
  // too.
  EXPECT_EQ(thrownCode([&] { session->calculateRoute(c.seeds, c.destinations, c.modifiers, &out); }, &report), -52005);
  EXPECT_EQ(memberText(report.c_str(), "cvtrevo_debug"), c.debug);
  EXPECT_EQ(memberText(report.c_str(), "error_constant"), "\"cvbremoerr_invalidParameter\"");
  EXPECT_EQ(memberText(report.c_str(), "file"), "\"cvtrevo/TreVoUtils\"");
  EXPECT_EQ(memberText(report.c_str(), "component"), "\"cvmalenoostrau\"");
  // A refusal leaves the output pointer untouched, whereas input with nothing to calculate writes
  // "[]".
  EXPECT_EQ(out.text, nullptr);
  EXPECT_EQ(cvsim::requestLog(kCalculateRoute).size(), 0u);
}

// Some rows have several faults and so fix the order of the checks. A seed with only a null token
// is reported for the token's kind, not for its missing terminal, and a seed with only a cost is
// reported for the terminal before the constraints. Inside "json" a well-formed input is embedded
// as JSON, but a malformed one as an escaped string, so that the report itself can still be
// parsed.
INSTANTIATE_TEST_SUITE_P(
    Inputs, RouteRefusalTest,
    testing::Values(
        RefusalCase{"seed not an object", R"([3])", "[]", "{}", R"("seed must be an object")"},
        RefusalCase{"terminal not a string", R"([{"terminal":1,"cost":1,"constraints":{}}])", "[]", "{}",
                    R"({"msg":"terminal name must be a string","json":{"terminal":1,"cost":1,"constraints":{}}})"},
        RefusalCase{"token not a string", R"([{"srcDeviceToken":null}])", "[]", "{}",
                    R"({"msg":"srcDeviceToken name must be a string","json":{"srcDeviceToken":null}})"},
        RefusalCase{"cost a string", R"([{"terminal":"FLOAT","cost":"2","constraints":{}}])", "[]", "{}",
                    R"({"msg":"cost must be a number","json":{"terminal":"FLOAT","cost":"2","constraints":{}}})"},
        RefusalCase{"no terminal", R"([{"cost":1}])", "[]", "{}",
                    R"({"msg":"terminal field missing","json":{"cost":1}})"},
        RefusalCase{"cost out of range", R"([{"terminal":"FLOAT","cost":-1,"constraints":{}}])", "[]", "{}",
                    R"({"msg":"cost field missing or invalid","json":{"terminal":"FLOAT","cost":-1,"constraints":{}}})"},
        RefusalCase{"no constraints", R"([{"terminal":"FLOAT","cost":1}])", "[]", "{}",
                    R"({"msg":"constraints field missing","json":{"terminal":"FLOAT","cost":1}})"},
        RefusalCase{"second seed without cost",
                    R"([{"terminal":"FLOAT","cost":1,"constraints":{}}, {"terminal":"dummy","constraints":{}}])", "[]",
                    "{}", R"({"msg":"cost field missing or invalid","json":{"terminal":"dummy","constraints":{}}})"},
        RefusalCase{"constraint of another kind",
                    R"([{"terminal":"FLOAT","cost":1,"constraints":{"inversionNeeded":1}}])", "[]", "{}",
                    R"({"msg":"Unexpected constraint type","constraint":"inversionNeeded","expected_type":2,"actual_type":3})"},
        RefusalCase{"destination not a string", kOneSeed, R"(["PXI_Trig1",3])", "{}",
                    R"({"msg":"Terminals must be strings","json":["PXI_Trig1",3]})"},
        RefusalCase{"malformed destinations", kOneSeed, R"(["PXI_Trig1",tru])", "{}",
                    R"({"msg":"Terminals must be strings","json":"[\"PXI_Trig1\",tru]"})"},
        RefusalCase{"required member a number", kOneSeed, R"(["PXI_Trig1"])", R"({"required":3})",
                    R"({"msg":"modifiers type must be object","json":{"required":3}})"},
        RefusalCase{"required modifier a number", kOneSeed, R"(["PXI_Trig1"])", R"({"required":{"n":3}})",
                    R"("Required route modifier has unrecognized type")"},
        // Malformed lists are refused whole rather than read up to the fault.
        RefusalCase{"seeds without a comma",
                    R"([{"terminal":"FLOAT","cost":1,"constraints":{}} {"terminal":"dummy","cost":1,"constraints":{}}])",
                    R"(["PXI_Trig1"])", "{}", R"("seed must be an object")"},
        RefusalCase{"seeds cut short", R"([{"terminal":"FLOAT","cost":1,"constraints":{}})", R"(["PXI_Trig1"])", "{}",
                    R"("seed must be an object")"},
        RefusalCase{"destinations without a comma", kOneSeed, R"(["PXI_Trig1" "PXI_Trig2"])", "{}",
                    R"({"msg":"Terminals must be strings","json":"[\"PXI_Trig1\" \"PXI_Trig2\"]"})"},
        RefusalCase{"modifiers cut short", kOneSeed, R"(["PXI_Trig1"])", R"({"required":{"calculateIgnoresReservations":true})",
                    R"({"msg":"modifiers type must be object","json":"{\"required\":{\"calculateIgnoresReservations\":true}"})"}),
    [](const testing::TestParamInfo<RefusalCase>& info) {
      // GoogleTest does not accept spaces in parameter names, so "cost a string" becomes
      // "costastring".
      std::string name;
      for (const char* c = info.param.what; *c; ++c)
        if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
      return name;
    });

// Constraint names are matched with their letter case, unlike terminal names: "InversionNeeded" is
// unknown here. An unknown constraint may have a value of any kind, while the known one is refused
// unless it is a boolean.
TEST_F(RouteJsonTest, UnknownConstraintNamesAreLeftAlone) {
  calculate(R"([{"terminal":"FLOAT","cost":1,"constraints":{"sameChassis":1,"InversionNeeded":"yes","nested":{}}}])",
            R"(["PXI_Trig0"])");
  ASSERT_EQ(calculations().size(), 1u);
  EXPECT_EQ(calculations()[0].seeds[0].inversionNeeded, 0);
}

}  // namespace
}  // namespace routingtest
