/*
 * Checks the limits of a fixed array of 256 characters, together with the debug output it prints
 * when a limit is broken. The fixture swaps the global output hook for one that records lines, so
 * a test can check both the result and the printed text.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cvbremo/protons/containers/tArray.h"

namespace {

using nCVMALENOOSTRAU_24_0::nCVBREMO000::tCharArray256;

class FixedArray : public ::testing::Test {
 protected:
  void SetUp() override {
    // The recorded lines live in a static vector that outlasts the fixture object, so output from
    // an earlier test has to be dropped.
    lines().clear();
    savedOutput_ = cvsdbg_output.exchange(&capture);
  }
  void TearDown() override { cvsdbg_output.store(savedOutput_); }
  static std::vector<std::string>& lines() {
    static std::vector<std::string> captured;
    return captured;
  }

 private:
  static void capture(const char* line) { lines().emplace_back(line); }
  cvsdbg_OutputHook savedOutput_ = nullptr;
};

TEST_F(FixedArray, HoldsUpTo256Characters) {
  tCharArray256 path;
  std::string full(256, 'p');
  EXPECT_TRUE(path.assign(full.data(), full.size()));
  EXPECT_EQ(path.length(), 256u);
  EXPECT_EQ(std::string(path.data(), path.length()), full);
  EXPECT_TRUE(lines().empty());
}

TEST_F(FixedArray, MoreThanTheCapacityIsAnAssertionAndChangesNothing) {
  tCharArray256 path;
  // The text has 8 characters; passing 9 stores the terminator too, which lets data() be read as a
  // C string below.
  ASSERT_TRUE(path.assign("/dev/cv0", 9));
  std::string tooLong(257, 'x');
  EXPECT_FALSE(path.assign(tooLong.data(), tooLong.size()));
  EXPECT_EQ(path.length(), 9u);
  EXPECT_STREQ(path.data(), "/dev/cv0");
  ASSERT_EQ(lines().size(), 2u);
  EXPECT_NE(lines()[0].find("!!ASSERT!!"), std::string::npos);
  EXPECT_NE(lines()[1].find("] ASSERT(n <= kMaxSize) \n"), std::string::npos) << lines()[1];
  EXPECT_FALSE(path.setLength(300));
  EXPECT_EQ(path.length(), 9u);
}

}  // namespace
