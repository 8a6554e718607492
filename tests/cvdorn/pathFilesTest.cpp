/*
 * Tests trimming of path text, reading a whole file into bytes, and finding the shared directory,
 * which builds on both. The shared directory is named by the content of a small file; if that file
 * is missing or holds nothing but blanks, the built-in path is used. Read failures are checked
 * down to the JSON report, with the source location masked out because it changes with the code.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "cvdorn/dornWrapper.h"
#include "cvdorn/readFileBytes.h"
#include "cvdorn/trimPath.h"
#include "cvdorn/userDirectories.h"
#include "cvdynlib/reportMatch.h"
#include "cvspira/temporaryDirectory.h"

namespace {

constexpr const char* kBuiltInSharedDirectory = "/usr/local/corvane/share";

// Returns void because ASSERT_NE leaves the function with a plain return. The binary mode and
// explicit size let the content hold NUL bytes.
void writeFile(const std::string& path, const std::string& content) {
  FILE* file = std::fopen(path.c_str(), "wb");
  ASSERT_NE(file, nullptr) << path;
  std::fwrite(content.data(), 1, content.size(), file);
  std::fclose(file);
}

std::string errnoMember(int errorNumber) {
  return R"("internal_error":{"api":"errno","code":)" + std::to_string(errorNumber) + R"(,"string":")" +
         std::strerror(errorNumber) + R"("})";
}

// Trailing slashes and blanks may come in any mix, so /a/ / shrinks to /a in one go, and a lone
// slash becomes empty. Inner blanks stay, as in a b. The NUL case passes a length of 6, since the
// literal would otherwise end after its 4 visible characters.
TEST(TrimPath, DropsTrailingSlashesBlanksAndNulsAndLeadingBlanks) {
  const struct {
    std::string in;
    std::string out;
  } cases[] = {
      {"/opt/x/share/\n", "/opt/x/share"},
      {"  \t/a/b//  \r\n", "/a/b"},
      {std::string("/c/d\0\0", 6), "/c/d"},
      {" a b ", "a b"},
      {"/a/ /", "/a"},
      {"/", ""},
      {"", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(cvdorn::trimPath(c.in), c.out) << '"' << c.in << '"';
  }
}

TEST(ReadFileBytes, ContentIsFollowedByNul) {
  cvtest::TemporaryDirectory root;
  writeFile(root / "f", std::string("ab\0c", 4));
  cverr::Status status;
  const std::vector<char> bytes = cvdorn::readFileBytes((root / "f").c_str(), status);
  EXPECT_EQ(status.code, 0);
  // Four bytes of content give five in the result: the inner NUL is kept and one more is added at
  // the end, so the buffer can be used as a C string.
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), std::string("ab\0c\0", 5));
}

TEST(ReadFileBytes, MissingFileIsNotFound) {
  cvtest::TemporaryDirectory root;
  const std::string path = root / "missing";
  cverr::Status status;
  EXPECT_TRUE(cvdorn::readFileBytes(path.c_str(), status).empty());
  EXPECT_EQ(status.code, -52006);
  EXPECT_EQ(cvtest::withoutSite(status.text()),
            R"({"error_constant":"nCVBREMOS100::tStatus::kResourceNotFound","file":"<file>","line":0,)"
            R"("component":"cvdorn",)" +
                errnoMember(ENOENT) + R"(,"cvdorn_debug":{"desc":"error opening file","filename":")" + path +
                R"("}})");
}

// Uses a directory as the file: on Linux it can be opened for reading, but the read itself fails
// with EISDIR. That gives a read of 0 bytes against a non-zero size without needing a damaged
// file.
TEST(ReadFileBytes, UnreadableContentIsAShortRead) {
  cvtest::TemporaryDirectory root;
  struct stat properties {};
  // The size of a directory depends on the file system, so the expected fileSize is taken from the
  // same stat field.
  ASSERT_EQ(stat(root.path().c_str(), &properties), 0);
  cverr::Status status;
  EXPECT_TRUE(cvdorn::readFileBytes(root.path().c_str(), status).empty());
  EXPECT_EQ(status.code, -52008);
  EXPECT_EQ(cvtest::withoutSite(status.text()),
            R"({"error_constant":"cvbremoerr_osFault","file":"<file>","line":0,"component":"cvdorn",)" +
                errnoMember(EISDIR) + R"(,"cvdorn_debug":{"desc":"didn't read full content of file","fileSize":)" +
                std::to_string(properties.st_size) + R"(,"fread_return":0,"filename":")" + root.path() + R"("}})");
}

TEST(SharedDirectory, FileContentTrimmedElseBuiltInPath) {
  cvtest::TemporaryDirectory root;
  writeFile(root / "share.dir", "/opt/x/share/\n");
  // This file exists and can be read, but it trims to nothing, which must lead to the built-in
  // path just as a missing file does.
  writeFile(root / "empty.dir", " \n");
  EXPECT_EQ(cvdorn::sharedDirectoryFrom((root / "share.dir").c_str()), "/opt/x/share");
  EXPECT_EQ(cvdorn::sharedDirectoryFrom((root / "missing.dir").c_str()), kBuiltInSharedDirectory);
  EXPECT_EQ(cvdorn::sharedDirectoryFrom((root / "empty.dir").c_str()), kBuiltInSharedDirectory);
}

TEST(SharedDirectory, MachineWithoutShareFileGetsBuiltInPath) {
  struct stat properties {};
  // The result depends on a fixed path outside the test's control, so a machine that has the file
  // skips the test instead of failing it.
  if (stat("/etc/corvane/share/share.dir", &properties) == 0) {
    GTEST_SKIP() << "this machine has a share.dir; the file itself is tested through a temporary copy";
  }
  cvdorn::DornWrapper paths;
  EXPECT_EQ(paths.getSharedDirectory(), kBuiltInSharedDirectory);
  EXPECT_EQ(paths.getSharedDirectorySecondEntry(), kBuiltInSharedDirectory);
}

}  // namespace
