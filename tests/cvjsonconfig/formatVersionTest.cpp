/*
 * Checks the default document and the decision whether a stored document can be read by this
 * format version. The helper check parses a text, runs checkFormatVersion and turns whatever it
 * throws into an Outcome, so the cases can be listed as text and result. Other tests look at the
 * error report and at the conversion of JSON numbers to uint32_t, on which the decision rests.
 */
#include <gtest/gtest.h>

#include <boost/numeric/conversion/converter.hpp>

#include "cvjsonconfig/configTestSupport.h"
#include "cvjsonconfig/formatVersion.h"
#include "cvjsonlh/cJSONUtils.h"
#include "cvjsonlh/jsonPtr.h"

namespace {

using cJSONUtils::JsonPtr;

// Compares the printed text, since the order of the members is part of what is written to a file.
TEST(DefaultDocument, HasTheThreeMembersInOrder) {
  JsonPtr document(cvjsonconfig::createDefaultDocument());
  EXPECT_EQ(cJSONUtils::print(document.get()),
            "{\n\t\"version\":\t1,\n\t\"oldest_compatible_version\":\t1,\n\t\"devices\":\t{\n\t}\n}");
}

// The possible results of a version check: acceptance, the two version errors, a wrong type, a
// missing member, and a number below or above the uint32_t range.
enum class Outcome { accepted, softwareTooNew, fileTooNew, typeMismatch, notFound, negativeOverflow, positiveOverflow };

struct VersionCase {
  const char* document;
  Outcome outcome;
};

// Parsing stands outside the try block, so a mistake in a test document is not mistaken for an
// outcome.
Outcome check(const char* text) {
  JsonPtr document(cJSONUtils::parse(text));
  try {
    cvjsonconfig::checkFormatVersion(document.get());
  } catch (const boost::numeric::negative_overflow&) {
    return Outcome::negativeOverflow;
  } catch (const boost::numeric::positive_overflow&) {
    return Outcome::positiveOverflow;
  } catch (const cverr::ExceptionBase& failure) {
    switch (failure.code()) {
      case -1074097794: return Outcome::softwareTooNew;
      case -1074097795: return Outcome::fileTooNew;
      case -52004: return Outcome::typeMismatch;
      case -52006: return Outcome::notFound;
      // An unexpected code is recorded as a test failure; the returned value only satisfies the
      // function's return type.
      default: ADD_FAILURE() << failure.code(); return Outcome::accepted;
    }
  }
  return Outcome::accepted;
}

class FormatVersion : public testing::TestWithParam<VersionCase> {};

TEST_P(FormatVersion, DecidesWhetherTheFileCanBeRead) { EXPECT_EQ(check(GetParam().document), GetParam().outcome); }

// The file's version 2 is accepted because its oldest compatible version is 1, and refused once
// that is above the supported version. A missing oldest version is tolerated, a missing version is
// not. Fractions are cut first: 1.9 counts as 1 and -0.5 as 0, which is too old, while -1 and
// 4294967296 are out of range.
INSTANTIATE_TEST_SUITE_P(
    Cases, FormatVersion,
    testing::Values(VersionCase{R"({"version":1})", Outcome::accepted},
                    VersionCase{R"({"version":0})", Outcome::softwareTooNew},
                    VersionCase{R"({"version":1,"oldest_compatible_version":2})", Outcome::fileTooNew},
                    VersionCase{R"({"version":2,"oldest_compatible_version":1})", Outcome::accepted},
                    VersionCase{R"({"version":1.9})", Outcome::accepted},
                    VersionCase{R"({"version":-0.5,"oldest_compatible_version":1})", Outcome::softwareTooNew},
                    VersionCase{R"({"version":-1,"oldest_compatible_version":1})", Outcome::negativeOverflow},
                    VersionCase{R"({"version":4294967296,"oldest_compatible_version":1})", Outcome::positiveOverflow},
                    VersionCase{R"({"version":"1"})", Outcome::typeMismatch},
                    VersionCase{R"({"devices":{}})", Outcome::notFound},
                    // The oldest-compatible member is read first, so its error wins.
                    VersionCase{R"({"version":"x","oldest_compatible_version":-7})", Outcome::negativeOverflow},
                    VersionCase{R"({"version":0,"oldest_compatible_version":"2"})", Outcome::typeMismatch}));

// The report must list the file's version, then the supported one, then the oldest compatible one.
TEST(FormatVersion, ErrorsCarryTheThreeVersionsAsUsage) {
  const std::string report = cvtest::reportOf([] {
    JsonPtr document(cJSONUtils::parse(R"({"version":7,"oldest_compatible_version":5})"));
    cvjsonconfig::checkFormatVersion(document.get());
  });
  const size_t file = report.find("kUsageTypeFileVersion");
  const size_t supported = report.find("kUsageTypeSupportedVersion");
  const size_t oldest = report.find("kUsageTypeOldestCompatibleVersion");
  // Stops here if the first name is missing, because the positions compared below would mean
  // nothing.
  ASSERT_NE(file, std::string::npos) << report;
  EXPECT_LT(file, supported);
  EXPECT_LT(supported, oldest);
  EXPECT_NE(report.find("cvtavo::kErrorFileTooNewForSoftware"), std::string::npos) << report;
}

// -0.5 becomes 0 and does not count as negative overflow; 4294967295 is the largest value that
// still fits.
TEST(ReadUInt32Member, TruncatesTowardZero) {
  JsonPtr document(cJSONUtils::parse(R"({"a":1.9,"b":-0.5,"c":4294967295})"));
  EXPECT_EQ(cvjsonconfig::readUInt32Member(document.get(), "a"), 1u);
  EXPECT_EQ(cvjsonconfig::readUInt32Member(document.get(), "b"), 0u);
  EXPECT_EQ(cvjsonconfig::readUInt32Member(document.get(), "c"), 4294967295u);
}

}  // namespace
