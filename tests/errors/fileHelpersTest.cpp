/*
 * Checks the helpers that copy text into caller buffers and load whole files. The copy tests use a
 * prefilled buffer to see exactly which bytes were written. The file tests work on a temporary
 * file made per test and a malloc'ed buffer that the helper may replace and the fixture frees.
 * Failures are expected as exceptions and reduced to their code.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <unistd.h>

#include "errors/exception.h"

namespace {

// Returns 0 when nothing is thrown, so that success and failure fit in one table column.
int32_t codeOf(const std::function<void()>& body) {
  try {
    body();
  } catch (const cverr::ExceptionBase& caught) {
    return caught.code();
  }
  return 0;
}

struct Copy {
  std::string text;
  uint32_t capacity;
  int32_t code;
};

class CopyStringToBuffer : public testing::TestWithParam<Copy> {};

// The capacity must include the terminator: "abcde" fails with 5 and fits with 6. The length is
// reported even when the copy throws, so a caller can learn the size it needs.
TEST_P(CopyStringToBuffer, CopiesTextAndTerminatorOrThrows) {
  const Copy& copy = GetParam();
  char buffer[16];
  std::memset(buffer, '#', sizeof buffer);
  int32_t length = -1;
  EXPECT_EQ(codeOf([&] { cverr::copyStringToBuffer(copy.text, buffer, copy.capacity, &length); }), copy.code);
  EXPECT_EQ(length, static_cast<int32_t>(copy.text.size()));
  if (copy.code == 0) {
    EXPECT_EQ(std::string(buffer), copy.text);
    EXPECT_EQ(buffer[copy.text.size() + 1], '#');  // nothing past the terminator
  } else {
    // A refused copy writes nothing, not even a truncated start.
    EXPECT_EQ(buffer[0], '#');
  }
}

INSTANTIATE_TEST_SUITE_P(Sizes, CopyStringToBuffer,
                         testing::Values(Copy{"abcde", 5, -63080}, Copy{"abcde", 6, 0}, Copy{"abcde", 0, -63080},
                                         Copy{"", 1, 0}, Copy{"", 0, -63080}));

// A null buffer with capacity 0 is a size query and does not throw. The second call shows that the
// length argument may be omitted.
TEST(CopyStringToBufferQuery, ANullBufferOnlyAnswersTheLength) {
  int32_t length = -1;
  cverr::copyStringToBuffer("hello", nullptr, 0, &length);
  EXPECT_EQ(length, 5);
  char buffer[8];
  cverr::copyStringToBuffer("hi", buffer, sizeof buffer);
  EXPECT_STREQ(buffer, "hi");
}

class ReadWholeFile : public testing::Test {
 protected:
  // mkstemp creates the file under a unique name; only the name is kept, so the descriptor is
  // closed at once.
  void SetUp() override {
    char pattern[] = "/tmp/errorsReadXXXXXX";
    const int fd = mkstemp(pattern);
    ASSERT_GE(fd, 0);
    close(fd);
    path_ = pattern;
  }
  void TearDown() override {
    std::remove(path_.c_str());
    // Free accepts null, which covers tests that never load a file.
    std::free(buffer_);
  }
  void write(const std::string& content) {
    std::FILE* file = std::fopen(path_.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fwrite(content.data(), 1, content.size(), file);
    std::fclose(file);
  }

  std::string path_;
  char* buffer_ = nullptr;
};

TEST_F(ReadWholeFile, ReadsTheWholeFile) {
  const std::string content = std::string("<Bitfile>\n") + std::string(5000, 'x') + "</Bitfile>";
  write(content);
  const char* text = cverr::readWholeFile(true, path_.c_str(), &buffer_, -63101);
  EXPECT_EQ(text, buffer_);
  EXPECT_EQ(std::string(text), content);
}

TEST_F(ReadWholeFile, AnEmptyFileGivesAnEmptyText) {
  write("");
  const char* text = cverr::readWholeFile(true, path_.c_str(), &buffer_, -63101);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text[0], '\0');
}

TEST_F(ReadWholeFile, ReplacesTheBufferItWasGiven) {
  write("second");
  // Must come from malloc, because the helper may resize or free it.
  buffer_ = static_cast<char*>(std::malloc(32));
  std::strcpy(buffer_, "first");
  const char* text = cverr::readWholeFile(true, path_.c_str(), &buffer_, -63101);
  EXPECT_STREQ(text, "second");
  EXPECT_EQ(text, buffer_);
}

// With the flag false the argument is the text itself: the same pointer comes back and no buffer
// is allocated.
TEST_F(ReadWholeFile, ATextIsReturnedAsItIs) {
  const char* xml = "<Bitfile/>";
  EXPECT_EQ(cverr::readWholeFile(false, xml, &buffer_, -63101), xml);
  EXPECT_EQ(buffer_, nullptr);
}

TEST_F(ReadWholeFile, AMissingFileOrADirectoryThrowsTheGivenCode) {
  EXPECT_EQ(codeOf([&] { cverr::readWholeFile(true, "/nonexistent/x.lvbitx", &buffer_, -63101); }), -63101);
  // On Linux a directory can be opened for reading and fails only later, so this takes another
  // path than the missing file.
  EXPECT_EQ(codeOf([&] { cverr::readWholeFile(true, "/tmp", &buffer_, -63101); }), -63101);
}

}  // namespace
