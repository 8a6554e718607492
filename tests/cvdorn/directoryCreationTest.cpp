/*
 * Tests creation of one directory and of a directory with its missing parents, against real files
 * below a temporary root. The return value is true when the directory already existed. It is false
 * both for a new directory and for a failure, so the status has to be checked to tell those two
 * apart. On failure the status carries a code and a JSON report with the errno and a description,
 * and a status that has already failed prevents any creation.
 */
#include "cvdorn/directoryCreation.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "cvdynlib/reportMatch.h"
#include "cvspira/temporaryDirectory.h"

namespace {

bool isDirectory(const std::string& path) {
  struct stat properties {};
  return stat(path.c_str(), &properties) == 0 && S_ISDIR(properties.st_mode);
}

mode_t permissions(const std::string& path) {
  struct stat properties {};
  stat(path.c_str(), &properties);
  // The mask drops the file type bits that st_mode also holds and keeps the permission and special
  // bits.
  return properties.st_mode & 07777;
}

std::string errnoMember(int errorNumber) {
  // The message is taken from strerror at run time because its wording depends on the C library.
  return R"("internal_error":{"api":"errno","code":)" + std::to_string(errorNumber) + R"(,"string":")" +
         std::strerror(errorNumber) + R"("})";
}

class DirectoryCreation : public ::testing::Test {
 protected:
  void SetUp() override {
    FILE* file = std::fopen(plainFile.c_str(), "w");
    ASSERT_NE(file, nullptr);
    std::fclose(file);
  }

  cvtest::TemporaryDirectory root;
  // Must be declared after root, since members are initialised in declaration order and this path
  // is built from root.
  std::string plainFile = root / "plain";
};

TEST_F(DirectoryCreation, NewDirectoryIsCreatedPrivateAndExistingOneIsFine) {
  const std::string path = root / "new";
  cverr::Status status;
  EXPECT_FALSE(cvdorn::createDirectory(path, status));
  EXPECT_TRUE(isDirectory(path));
  // Checks just the group and other bits, so a umask that takes bits from the owner does not
  // matter here.
  EXPECT_EQ(permissions(path) & 0077, 0u);
  EXPECT_TRUE(cvdorn::createDirectory(path, status)) << "already existed";
  EXPECT_EQ(status.code, 0);
  EXPECT_EQ(status.json, nullptr);
}

// Three errno values lead to three codes. A plain file at the path gives EEXIST and is reported as
// a collision, a missing parent gives ENOENT, and a plain file used as a parent gives ENOTDIR,
// which falls under the general mkdir failure.
TEST_F(DirectoryCreation, FailuresCarryTheirCodeAndDescription) {
  const struct {
    std::string path;
    int32_t code;
    std::string report;
  } cases[] = {
      {plainFile, -52013,
       R"({"error_constant":"cvbremoerr_objectNameCollision","file":"<file>","line":0,"component":"cvdorn",)" +
           errnoMember(EEXIST) + R"(,"cvdorn_debug":{"desc":"path exist but not a dir","path":")" + plainFile +
           R"("}})"},
      {root / "missing/child", -52006,
       R"({"error_constant":"nCVBREMOS100::tStatus::kResourceNotFound","file":"<file>","line":0,)"
       R"("component":"cvdorn",)" +
           errnoMember(ENOENT) + R"(,"cvdorn_debug":{"desc":"parent not found"}})"},
      {plainFile + "/child", -52008,
       R"({"error_constant":"cvbremoerr_osFault","file":"<file>","line":0,"component":"cvdorn",)" +
           errnoMember(ENOTDIR) + R"(,"cvdorn_debug":{"desc":"mkdir failed","path":")" + plainFile +
           R"(/child"}})"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    // A fresh status for each case is needed, because a failed one would stop the next call from
    // doing anything.
    cverr::Status status;
    EXPECT_FALSE(cvdorn::createDirectory(c.path, status));
    EXPECT_EQ(status.code, c.code);
    EXPECT_EQ(cvtest::withoutSite(status.text()), c.report);
  }
}

TEST_F(DirectoryCreation, FailedStatusCreatesNothing) {
  cverr::Status status;
  status.setCode(-52005);
  cvdorn::createDirectory(root / "a", status);
  cvdorn::createDirectoryWithParents(root / "b/c", status);
  EXPECT_FALSE(isDirectory(root / "a"));
  EXPECT_FALSE(isDirectory(root / "b"));
}

TEST_F(DirectoryCreation, MissingParentsAreCreatedFromTheTopDown) {
  const std::string path = root / "a/b/c";
  // The top level is made beforehand, so the walk has to accept an existing parent and still
  // create a/b and then a/b/c.
  ASSERT_EQ(mkdir((root / "a").c_str(), 0700), 0);
  cverr::Status status;
  EXPECT_FALSE(cvdorn::createDirectoryWithParents(path, status));
  EXPECT_EQ(status.code, 0) << status.text();
  EXPECT_TRUE(isDirectory(root / "a/b"));
  EXPECT_TRUE(isDirectory(path));
  EXPECT_TRUE(cvdorn::createDirectoryWithParents(path, status)) << "every level existed";
  EXPECT_EQ(status.code, 0);
}

TEST_F(DirectoryCreation, ParentThatIsAFileEndsTheWalk) {
  cverr::Status status;
  // The parent x cannot be made below a plain file. That is not a missing parent, so going further
  // up would not help, and the mkdir failure is what gets reported.
  EXPECT_FALSE(cvdorn::createDirectoryWithParents(plainFile + "/x/y", status));
  EXPECT_EQ(status.code, -52008);
  EXPECT_NE(std::string(status.text()).find(R"("desc":"mkdir failed")"), std::string::npos) << status.text();
}

TEST_F(DirectoryCreation, PathWithoutSlashLeftReportsTheMissingParent) {
  cverr::Status status;
  // An empty path has no slash at which to cut off a parent, so the missing-parent error stands as
  // the final result.
  EXPECT_FALSE(cvdorn::createDirectoryWithParents("", status));
  EXPECT_EQ(status.code, -52006);
  EXPECT_NE(std::string(status.text()).find(R"("desc":"parent not found")"), std::string::npos);
}

}  // namespace
