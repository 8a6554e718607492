/*
 * Checks how error codes turn into C++ exceptions and how the JSON report travels with them. Codes
 * are thrown directly, by guards whose destructors throw when they leave scope holding a negative
 * code, or by a builder that collects report items and then raises. The report is a heap buffer
 * owned by one status at a time, so several tests compare buffer addresses or count releases to
 * prove it is moved or freed exactly once. Expected reports are compared as whole strings, which
 * fixes the order of the members too.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "errors/exception.h"

namespace {

using cverr::ExceptionBase;

// A fixed location, so that the expected JSON below can be written out literally.
constexpr cverr::SourceLocation kSite{"cvjsonconfig/file.cpp", 204, "cvmalenoostrau",
                                      "nCVBREMOS100::tStatus::kEndOfData"};
// Has no braces, so a test can close the object at once or append further members before the
// closing brace.
constexpr const char* kLocationText =
    R"("error_constant":"nCVBREMOS100::tStatus::kEndOfData","file":"cvjsonconfig/file.cpp","line":204,)"
    R"("component":"cvmalenoostrau")";

// Runs the body, checks the code and returns the report. The text is copied into a string because
// the exception, and the buffer behind what(), are gone once the handler ends.
template <typename Body>
std::string reportOf(Body body, int32_t expectedCode) {
  try {
    body();
  } catch (const ExceptionBase& caught) {
    EXPECT_EQ(caught.code(), expectedCode);
    return caught.what();
  }
  ADD_FAILURE() << "nothing thrown";
  return {};
}

// Catching std::exception shows that generic handlers work too. With no report the json pointer is
// null, yet what() must still return an empty string.
TEST(ThrowStatus, ThrowsTheCodeWithoutReport) {
  try {
    cverr::throwStatus(-52006);
  } catch (const std::exception& caught) {
    EXPECT_STREQ(caught.what(), "");
    const auto* base = dynamic_cast<const ExceptionBase*>(&caught);
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(base->code(), -52006);
    EXPECT_EQ(base->status.json, nullptr);
  }
}

// throwStatus does not filter by sign: zero, which the guards treat as success, is thrown like an
// error.
TEST(ThrowStatus, ThrowsCodeZeroToo) {
  EXPECT_EQ(reportOf([] { cverr::throwStatus(0); }, 0), "");
}

TEST(ThrowStatus, TheThrownTypeIsException) {
  EXPECT_THROW(cverr::throwStatus(-1), cverr::Exception);
}

TEST(ThrowingTStatus, IsAShortFormRecord) {
  cverr::ThrowingTStatus guard;
  EXPECT_EQ(guard.structSize, 16u);
  EXPECT_EQ(guard.code, 0);
  EXPECT_FALSE(guard.isFullForm());
}

struct GuardCase {
  int64_t code;
  bool throws;
};

class ThrowingTStatusEnd : public testing::TestWithParam<GuardCase> {};

// The guard throws from its destructor at the end of the try block, not from setCode. The flag is
// needed because the handler's checks are skipped when nothing is thrown.
TEST_P(ThrowingTStatusEnd, ThrowsOnlyForAnError) {
  const GuardCase& guardCase = GetParam();
  bool thrown = false;
  try {
    cverr::ThrowingTStatus guard;
    guard.setCode(guardCase.code, "c", "f", 1);
  } catch (const ExceptionBase& caught) {
    thrown = true;
    EXPECT_EQ(caught.code(), static_cast<int32_t>(guardCase.code));
    EXPECT_STREQ(caught.what(), "");
  }
  EXPECT_EQ(thrown, guardCase.throws);
}

// Zero and positive codes stay silent; negative ones throw.
INSTANTIATE_TEST_SUITE_P(Codes, ThrowingTStatusEnd,
                         testing::Values(GuardCase{0, false}, GuardCase{3, false}, GuardCase{-52008, true},
                                         GuardCase{-1074097795, true}));

// Both guards hold errors when -52003 starts to unwind the stack. A second exception leaving a
// destructor at that point would end the process through std::terminate, so the guards must stay
// quiet and the first code must arrive.
TEST(Guards, DoNotThrowWhileAnotherExceptionPropagates) {
  try {
    cverr::ThrowingTStatus tGuard;
    cverr::ThrowingStatus guard;
    tGuard.setCode(-52007);
    guard.status.setCode(-52005);
    cverr::throwStatus(-52003);
  } catch (const ExceptionBase& caught) {
    EXPECT_EQ(caught.code(), -52003);
  }
}

TEST(ThrowingStatus, ThrowsItsReportAndEmptiesItself) {
  char* buffer = nullptr;
  const std::string text = reportOf(
      [&] {
        cverr::ThrowingStatus guard;
        // Uses the guard's implicit conversion, which lets it be passed where a status pointer is
        // expected.
        cverr::Status* status = guard;
        status->setCodeWithLocation(-52012, kSite);
        buffer = guard.status.json;
      },
      -52012);
  EXPECT_EQ(text, std::string("{") + kLocationText + "}");

  // The report moved into the thrown object instead of being copied.
  try {
    cverr::ThrowingStatus guard;
    guard.status.setCodeWithLocation(-52012, kSite);
    // The address is noted before the guard's destructor runs; finding the same pointer in the
    // caught object proves that ownership moved.
    buffer = guard.status.json;
  } catch (const ExceptionBase& caught) {
    EXPECT_EQ(caught.status.json, buffer);
  }
}

int releases = 0;
// Size zero with a live buffer is the release request. The pointer is tested before the default
// function runs, as that call may change it.
bool countingReallocate(cverr::Status* status, uint32_t size) {
  if (size == 0 && status->json) ++releases;
  return cverr::defaultReallocate(status, size);
}

// With a reallocate function other than the default, the buffer cannot simply change owner. The
// text must still reach the exception, and the guard must free its own buffer exactly once.
TEST(ThrowingStatus, ReleasesABufferItCouldNotHandOver) {
  releases = 0;
  const std::string text = reportOf(
      [] {
        cverr::ThrowingStatus guard;
        guard.status.reallocate = countingReallocate;
        guard.status.setCodeWithLocation(-52012, kSite);
      },
      -52012);
  EXPECT_EQ(text, std::string("{") + kLocationText + "}");
  EXPECT_EQ(releases, 1);
}

// The inner scope makes the destructor run before the count is read. A warning also builds a
// report, so without the release its buffer would leak.
TEST(ThrowingStatus, AWarningThrowsNothingAndIsReleased) {
  releases = 0;
  {
    cverr::ThrowingStatus guard;
    guard.status.reallocate = countingReallocate;
    guard.status.setCodeWithLocation(2, kSite);
  }
  EXPECT_EQ(releases, 1);
}

// The ordered_data entries follow the call order, but the cause is written last as internal_error
// although errnoCause is called first here.
TEST(LocatedThrow, WritesLocationItemsAndTheErrnoCause) {
  const std::string path = "/var/local/corvane/cv-maleno/cvmalenoostra.config";
  const std::string text = reportOf(
      [&] {
        cverr::LocatedThrow(-52012, kSite)
            .errnoCause(ENOENT)
            .comment("Failed to open file")
            .usage(cverr::kUsageTypeFilePath, path)
            .raise();
      },
      -52012);
  // The errno text is taken from strerror at run time because its wording belongs to the C
  // library.
  EXPECT_EQ(text, std::string("{") + kLocationText +
                      R"(,"translator":"tavoator_cvmalenoostrau","translator_info":{"is_debug":"0","version":1,)"
                      R"("ordered_data":[{"type":"comment","comment":"Failed to open file"},)"
                      R"({"type":"usage","usage":"kUsageTypeFilePath","value":")" +
                      path + R"(","value_type":"string"}]},)"
                      R"("internal_error":{"api":"errno","code":2,"string":")" +
                      std::strerror(ENOENT) + R"("}})");
}

// Numeric usages appear without quotes and as uint32_t, even for the plain int literals 2 and 0. A
// loader cause has text but no code member, unlike the errno cause.
TEST(LocatedThrow, WritesU32UsagesAndTheLoaderCause) {
  const std::string text = reportOf(
      [] {
        cverr::LocatedThrow(-52005, kSite)
            .usage(cverr::kUsageTypeFileVersion, 7u)
            .usage(cverr::kUsageTypeSupportedVersion, 2)
            .usage(cverr::kUsageTypeOldestCompatibleVersion, 0)
            .dlerrorCause("libx.so: cannot open")
            .raise();
      },
      -52005);
  EXPECT_EQ(text, std::string("{") + kLocationText +
                      R"(,"translator":"tavoator_cvmalenoostrau","translator_info":{"is_debug":"0","version":1,)"
                      R"("ordered_data":[)"
                      R"({"type":"usage","usage":"kUsageTypeFileVersion","value":7,"value_type":"uint32_t"},)"
                      R"({"type":"usage","usage":"kUsageTypeSupportedVersion","value":2,"value_type":"uint32_t"},)"
                      R"({"type":"usage","usage":"kUsageTypeOldestCompatibleVersion","value":0,"value_type":"uint32_t"}]},)"
                      R"("internal_error":{"api":"dlerror","string":"libx.so: cannot open"}})");
}

// The translator block is written even when empty, while internal_error is left out without a
// cause.
TEST(LocatedThrow, WithoutItemsStillNamesTheTranslator) {
  const std::string text = reportOf([] { cverr::LocatedThrow(-52013, kSite).raise(); }, -52013);
  EXPECT_EQ(text, std::string("{") + kLocationText +
                      R"(,"translator":"tavoator_cvmalenoostrau","translator_info":{"is_debug":"0","version":1,)"
                      R"("ordered_data":[]}})");
}

// With code zero the comment is dropped, but the exception is still thrown.
TEST(LocatedThrow, CodeZeroCarriesNoReport) {
  EXPECT_EQ(reportOf([] { cverr::LocatedThrow(0, kSite).comment("x").raise(); }, 0), "");
}

TEST(LocatedThrow, TheSiteMacroRecordsFileAndLine) {
  const cverr::SourceLocation& site = CVERR_SITE("cvmalenoostrau", "cvbremoerr_osFault");
  // Must stay directly below the macro, since the subtraction of 1 depends on it.
  const int line = __LINE__ - 1;
  EXPECT_EQ(site.line, line);
  EXPECT_STREQ(site.file, __FILE__);
  EXPECT_STREQ(site.errorConstant, "cvbremoerr_osFault");
}

// The copy constructor takes the buffer away from its source, leaving a null pointer and an empty
// what(). Whoever copies an exception must not expect the original to keep its report.
TEST(ExceptionCopy, MovesTheReport) {
  cverr::Exception original;
  original.status.setCodeWithLocation(-52012, kSite);
  char* buffer = original.status.json;
  cverr::Exception copy(original);
  EXPECT_EQ(copy.status.json, buffer);
  EXPECT_EQ(original.status.json, nullptr);
  EXPECT_EQ(copy.code(), -52012);
  EXPECT_STREQ(original.what(), "");
}

}  // namespace
