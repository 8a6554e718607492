/*
 * Throws many kinds of exception through a catch-all boundary and checks the status record that
 * comes out. Each test gives runAtBoundary a body to run; the handler there passes the record,
 * with the boundary's own file and line, to the translation. Exceptions from the cverr helpers
 * bring their own code and perhaps a location, while foreign types are mapped to a code and marked
 * with the boundary's location. The record's precedence rule still applies, so an error held
 * before the call survives.
 */
#include <gtest/gtest.h>

#include <any>
#include <cstring>
#include <functional>
#include <new>
#include <stdexcept>
#include <string>
#include <system_error>
#include <typeinfo>

#include <boost/numeric/conversion/cast.hpp>

#include "errors/exception.h"
#include "errors/shortRecord.h"
#include "errors/statusCodes.h"
#include "errors/translateException.h"

namespace {

using nCVBREMOS100::tStatus;

// Passed to the translation and expected back in the record when the boundary's location is used.
constexpr const char* kBoundaryFile = "boundary/entryPoints.cpp";
constexpr int kBoundaryLine = 314;

// The shape of a host-facing boundary.
void runAtBoundary(tStatus& status, const std::function<void()>& body) {
  try {
    body();
  } catch (...) {
    // The call has to stay inside the handler: the exception is not passed as an argument, so the
    // translation can only find it while it is being handled.
    cverr::translateExceptionToStatus(status, kBoundaryFile, kBoundaryLine);
  }
}

// One row of the table. GoogleTest uses the name as a test suffix, so it must be unique and made
// of letters, digits or underscores.
struct Thrown {
  const char* name;
  std::function<void()> body;
  int64_t code;
  bool boundaryLocation;  // otherwise the thrower's location (or none) is kept
};

// Throws an error that carries its own site. The site has static storage, so it still exists after
// this function has been unwound.
void throwLocated() {
  static constexpr cverr::SourceLocation kSite{"cvspira/paths.cpp", 88, "cvspira", "cvbremoerr_osFault"};
  cverr::LocatedThrow(-52008, kSite).comment("Failed").raise();
}

// Throws with a positive code, which is a warning. A failure cannot be reported as a warning, so
// the boundary is expected to turn it into -52003.
void throwWarningReport() {
  static constexpr cverr::SourceLocation kSite{"cvspira/paths.cpp", 90, "cvspira", "warning"};
  cverr::LocatedThrow(3, kSite).raise();
}

// Has no base class, so only a catch-all handler can take it.
struct Unrelated {};

class CatchSequence : public testing::TestWithParam<Thrown> {};

// The status starts without a code, so whatever the translation offers gets in and can be compared
// with the row.
TEST_P(CatchSequence, TurnsEveryKindIntoItsCode) {
  const Thrown& thrown = GetParam();
  tStatus status;
  runAtBoundary(status, thrown.body);
  EXPECT_EQ(status.code, thrown.code);
  if (thrown.boundaryLocation) {
    EXPECT_STREQ(status.component, "cvmalenoo");
    EXPECT_STREQ(status.file, kBoundaryFile);
    EXPECT_EQ(status.line, static_cast<uint64_t>(kBoundaryLine));
  }
}

// Several rows depend on the order in which types are matched. invalid_argument is a logic_error
// and system_error is a runtime_error, yet they give -52005 and -52008 where their plain bases
// give -52003, so the derived types must be tried first. bad_array_new_length, bad_any_cast and
// Boost's numeric cast error derive from bad_alloc or bad_cast and share the code of their base.
// 1000 exceeds the int8_t maximum of 127, which makes the numeric cast throw.
INSTANTIATE_TEST_SUITE_P(
    Kinds, CatchSequence,
    testing::Values(
        Thrown{"warningReport", throwWarningReport, -52003, true},
        Thrown{"codeZero", [] { cverr::throwStatus(0); }, -52003, true},
        Thrown{"badAlloc", [] { throw std::bad_alloc(); }, -52000, true},
        Thrown{"badArrayLength", [] { throw std::bad_array_new_length(); }, -52000, true},
        Thrown{"invalidArgument", [] { throw std::invalid_argument("x"); }, -52005, true},
        Thrown{"badCast", [] { throw std::bad_cast(); }, -52004, true},
        Thrown{"badAnyCast", [] { (void)std::any_cast<int>(std::any(1.0)); }, -52004, true},
        Thrown{"numericOverflow", [] { (void)boost::numeric_cast<int8_t>(1000); }, -52004, true},
        Thrown{"systemError", [] { throw std::system_error(std::make_error_code(std::errc::io_error)); }, -52008,
               true},
        Thrown{"runtimeError", [] { throw std::runtime_error("x"); }, -52003, true},
        Thrown{"logicError", [] { throw std::logic_error("x"); }, -52003, true},
        Thrown{"integer", [] { throw 7; }, -52003, true},
        Thrown{"unrelatedType", [] { throw Unrelated{}; }, -52003, true}),
    [](const testing::TestParamInfo<Thrown>& info) { return info.param.name; });

// The thrower's file and line must win over the boundary's, because they tell where the failure
// arose.
TEST(CatchSequenceReport, HandsOverTheExceptionsLocation) {
  tStatus status;
  runAtBoundary(status, throwLocated);
  EXPECT_EQ(status.code, -52008);
  EXPECT_STREQ(status.component, "cvspira");
  EXPECT_STREQ(status.file, "cvspira/paths.cpp");
  EXPECT_EQ(status.line, 88u);
}

// A code thrown without a site leaves the location empty. The boundary does not put its own in,
// unlike for foreign exceptions.
TEST(CatchSequenceReport, ABareCodeArrivesWithoutLocation) {
  tStatus status;
  runAtBoundary(status, [] { cverr::throwStatus(-52006); });
  EXPECT_EQ(status.code, -52006);
  EXPECT_STREQ(status.component, "");
  EXPECT_STREQ(status.file, "");
  EXPECT_EQ(status.line, 0u);
}

TEST(CatchSequenceReport, AGuardsCodeArrivesWithoutLocation) {
  tStatus status;
  runAtBoundary(status, [] {
    // The body has no throw of its own: the guard turns the code it is given into an exception, at
    // the latest when it goes out of scope.
    cverr::ThrowingTStatus guard;
    guard.setCode(-52007);
  });
  EXPECT_EQ(status.code, -52007);
  EXPECT_STREQ(status.file, "");
}

// The record enters with an error, so the later exception changes neither its code nor its
// location.
TEST(CatchSequenceReport, KeepsAnEarlierError) {
  tStatus status;
  status.setCode(-52005, "first", "first.cpp", 1);
  runAtBoundary(status, throwLocated);
  EXPECT_EQ(status.code, -52005);
  EXPECT_STREQ(status.file, "first.cpp");
}

// A held warning gives way to the error, and the location is replaced along with the code.
TEST(CatchSequenceReport, AnErrorReplacesAHeldWarning) {
  tStatus status;
  status.setCode(5, "first", "first.cpp", 1);
  runAtBoundary(status, [] { throw std::bad_alloc(); });
  EXPECT_EQ(status.code, -52000);
  EXPECT_STREQ(status.file, kBoundaryFile);
}

// Both kinds of exception, with and without a location, must leave the memory behind a 16-byte
// record alone. The second throw also shows that the first error, -52008, is kept.
TEST(CatchSequenceReport, WritesNoMoreThanAShortFormRecord) {
  testing_support::ShortRecord record;
  runAtBoundary(*record, throwLocated);
  EXPECT_EQ(record->code, -52008);
  runAtBoundary(*record, [] { throw std::bad_alloc(); });
  EXPECT_EQ(record->code, -52008);
  EXPECT_TRUE(record.tailIntact());

  testing_support::ShortRecord warned;
  runAtBoundary(*warned, throwWarningReport);
  EXPECT_EQ(warned->code, -52003);
  EXPECT_TRUE(warned.tailIntact());
}

// No exception is being handled here. A bare rethrow would terminate the program in that state, so
// the translation has to notice it and report -52003 instead.
TEST(CatchSequenceReport, OutsideAHandlerReportsAnInternalError) {
  tStatus status;
  cverr::translateExceptionToStatus(status, kBoundaryFile, kBoundaryLine);
  EXPECT_EQ(status.code, -52003);
}

}  // namespace
