// The fixed paths of the standard-path component, inside a private sandbox so
// that nothing on the machine is read or written.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "cvdorn/dornWrapper.h"
#include "cvdorn/standardDirectories.h"
#include "cvsim/gtestMain.h"

cvsim::SandboxOptions cvsim::testSandboxOptions() {
  return {{}};
}

namespace {

constexpr const char* kShareDirFile = "/etc/corvane/share/share.dir";

class SandboxedShareFile : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(cvsim::insideSandbox());
    mkdir("/etc/corvane/share", 0755);
  }
  void TearDown() override { unlink(kShareDirFile); }
};

TEST_F(SandboxedShareFile, SharedDirectoryIsNamedByTheShareFile) {
  FILE* file = std::fopen(kShareDirFile, "w");
  ASSERT_NE(file, nullptr);
  std::fputs("/opt/x/share/\n", file);
  std::fclose(file);
  cvdorn::DornWrapper paths;
  EXPECT_EQ(paths.getSharedDirectory(), "/opt/x/share");
  EXPECT_EQ(paths.getSharedDirectorySecondEntry(), "/opt/x/share");
}

TEST_F(SandboxedShareFile, MissingShareFileGivesTheBuiltInPath) {
  unlink(kShareDirFile);
  EXPECT_EQ(cvdorn::DornWrapper().getSharedDirectory(), "/usr/local/corvane/share");
}

// The test runner starts this binary with CV_RELOCATIONS_PREFIX; the sandbox
// main puts the stand-in relocation library on the search path.
TEST(LoadedStandardDirectories, RelocatedByTheLibraryFoundAtLoad) {
  const char* prefix = std::getenv("CV_RELOCATIONS_PREFIX");
  if (!prefix || !*prefix) {
    GTEST_SKIP() << "run through ctest, which sets CV_RELOCATIONS_PREFIX";
  }
  const cvdorn::StandardDirectories& table = cvdorn::standardDirectories();
  ASSERT_EQ(table.entries().size(), 19u);
  EXPECT_EQ(table.find("prefixdir")->currentValue, prefix);
  EXPECT_EQ(table.find("docdir")->currentValue, std::string(prefix) + "/share/doc");
  EXPECT_EQ(table.find("docdir")->defaultValue, "/usr/share/doc");
}

}  // namespace
