/*
 * Checks a growable string whose operations report through a status: how its capacity grows, how
 * it is edited, and what a failure leaves behind. Once the status has failed, later calls change
 * nothing, so a run of edits can share one status and check it at the end.
 */
#include <gtest/gtest.h>

#include <string>

#include "cvhtl/string.h"
#include "errors/statusCodes.h"

namespace {

using cvhtl::String;

struct ReserveCase {
  uint64_t first;
  uint64_t second;
  uint64_t expectedCapacity;
};

class StringReserve : public ::testing::TestWithParam<ReserveCase> {};

TEST_P(StringReserve, GrowsToTheLargestOf127HalfAgainAndNeeded) {
  String text;
  cverr::Status status;
  text.reserve(GetParam().first, status);
  text.reserve(GetParam().second, status);
  EXPECT_EQ(status.code, 0);
  EXPECT_EQ(text.capacity(), GetParam().expectedCapacity);
}

// From 127, a need of 128 gives 127 + 63 = 190. A need of 300 is more than 190 and is taken as it
// is, and from 300 a need of 301 gives 450.
INSTANTIATE_TEST_SUITE_P(Cases, StringReserve,
                         ::testing::Values(ReserveCase{0, 10, 127}, ReserveCase{10, 127, 127},
                                           ReserveCase{10, 128, 190}, ReserveCase{10, 300, 300},
                                           ReserveCase{300, 301, 450}));

TEST(StringReserveFailure, SetsMemoryFullWithItsErrorConstant) {
  String text;
  cverr::Status status;
  text.assign("kept", status);
  text.reserve(~uint64_t{0}, status);
  EXPECT_EQ(status.code, nCVBREMOS100::cvbremoerr_memoryFull);
  EXPECT_NE(std::string(status.text()).find("\"error_constant\":\"cvbremoerr_memoryFull\""), std::string::npos)
      << status.text();
  EXPECT_STREQ(text.c_str(), "kept");
}

TEST(StringEdit, AssignAppendAndErase) {
  String text;
  cverr::Status status;
  EXPECT_STREQ(text.c_str(), "");
  text.assign("/usr/local", status);
  text.append("/share", status);
  EXPECT_STREQ(text.c_str(), "/usr/local/share");
  // The six characters from position 4 are "/local".
  text.erase(4, 6);
  EXPECT_STREQ(text.c_str(), "/usr/share");
  // A count beyond the end is cut to what is there.
  text.erase(4, 100);
  EXPECT_STREQ(text.c_str(), "/usr");
  // Position 9 lies past the length of 4, so nothing is erased.
  text.erase(9, 1);
  EXPECT_STREQ(text.c_str(), "/usr");
  text.assign("", status);
  EXPECT_EQ(text.length(), 0u);
  EXPECT_EQ(status.code, 0);
}

TEST(StringEdit, TextFromItsOwnBuffer) {
  String text;
  cverr::Status status;
  text.assign("abcdef", status);
  // Source and target overlap in one buffer, so the copy must not overwrite characters it has yet
  // to read.
  text.assign(text.c_str() + 2, status);
  EXPECT_STREQ(text.c_str(), "cdef");
  std::string grown(200, 'g');
  text.assign(grown.c_str(), status);
  text.append(text.c_str(), status);  // outgrows the buffer it reads from
  EXPECT_EQ(std::string(text.c_str()), std::string(400, 'g'));
  EXPECT_EQ(status.code, 0);
}

TEST(StringEdit, FailedStatusChangesNothing) {
  String text;
  cverr::Status status(nCVBREMOS100::cvbremoerr_resourceNotFound);
  text.assign("abc", status);
  text.append("def", status);
  text.reserve(10, status);
  EXPECT_STREQ(text.c_str(), "");
  // The capacity of 0 shows that not even a buffer was allocated.
  EXPECT_EQ(text.capacity(), 0u);
  EXPECT_EQ(status.code, nCVBREMOS100::cvbremoerr_resourceNotFound);
}

}  // namespace
