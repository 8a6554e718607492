/*
 * Covers the status object: how its JSON buffer is sized and released, how codes replace each
 * other, and how a code and its report travel between statuses. Memory goes through a reallocate
 * hook in each status, and the tests swap in a second hook to see copies, failures and releases.
 * Buffers grow in powers of two from 512 bytes and end in a guard byte. The code and the text can
 * succeed separately, so a failed allocation costs the details and not the error.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "errors/status.h"

namespace {

using cverr::Status;

constexpr cverr::SourceLocation kSite{"cvdorn/fileLock.cpp", 120, "cvmalenoostrau",
                                      "nCVBREMOS100::tStatus::kEndOfData"};
constexpr const char* kLocatedText =
    R"({"error_constant":"nCVBREMOS100::tStatus::kEndOfData","file":"cvdorn/fileLock.cpp","line":120,)"
    R"("component":"cvmalenoostrau"})";

// A hook other than the default one, so merges copy; it can be told to fail.
bool failNext = false;
// Shared by the tests in this file, so a test compares it with a value it took before.
int foreignReleases = 0;
// Forwards to the default hook, so the memory behaves the same and only the function's address
// differs. A size of zero means release; it is counted only when there is a buffer, and it works
// even while failures are switched on. The failure flag stays set until a test clears it.
bool foreignReallocate(Status* status, uint32_t size) {
  if (size == 0 && status->json) ++foreignReleases;
  if (size != 0 && failNext) return false;
  return cverr::defaultReallocate(status, size);
}

// The range excludes its end, so passing capacity - 1 leaves the guard out.
bool onlyZerosBetween(const Status& status, size_t from, size_t to) {
  for (size_t i = from; i < to; ++i) {
    if (status.json[i] != 0) return false;
  }
  return true;
}

// Asking for two bytes already brings the full minimum size. The result is the closing brace of
// the new "{}", ready for a first member.
TEST(StatusBuffer, FirstGrowthGivesAnEmptyReportIn512BytesWithTheGuard) {
  Status status;
  char* root = status.reserveJson(2);
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(status.capacity, 512u);
  EXPECT_EQ(root, status.json + 1);
  EXPECT_STREQ(status.json, "{}");
  EXPECT_TRUE(onlyZerosBetween(status, 2, 511));
  EXPECT_EQ(status.json[511], 'J');
}

// The bytes one member needs and the capacity that should result.
struct Growth {
  size_t freeBytesNeeded;
  uint32_t capacity;
};

class StatusGrowth : public testing::TestWithParam<Growth> {};

TEST_P(StatusGrowth, DoublesUntilTheWriteFits) {
  Status status;
  // "a": plus the quoted value: 6 bytes besides the value itself.
  const std::string value(GetParam().freeBytesNeeded - 6, 'v');
  // The first call creates the buffer, and the member call grows it by itself when the value turns
  // out too long.
  char* end = status.addStringMember(status.reserveJson(2), "a", value.c_str());
  ASSERT_NE(end, nullptr);
  EXPECT_EQ(status.capacity, GetParam().capacity);
  EXPECT_EQ(std::string(status.json), R"({"a":")" + value + R"("})");
  EXPECT_EQ(status.json[status.capacity - 1], 'J');
  EXPECT_TRUE(onlyZerosBetween(status, std::strlen(status.json), status.capacity - 1));
}

// Beside the member, the buffer holds "{}", the terminator and the guard, 4 bytes in all. So 508
// fills 512 exactly, 509 needs 513 and doubles, and 1100 passes 1024 and goes on to 2048.
INSTANTIATE_TEST_SUITE_P(Sizes, StatusGrowth,
                         testing::Values(Growth{508, 512}, Growth{509, 1024}, Growth{1000, 1024},
                                         Growth{1100, 2048}));

// One call of the hook: the capacity before it, with 0 for no buffer, the size asked for, and the
// expected result and capacity.
struct Reallocation {
  uint32_t startCapacity;
  uint32_t size;
  bool result;
  uint32_t capacity;
};

class DefaultReallocate : public testing::TestWithParam<Reallocation> {};

TEST_P(DefaultReallocate, ChoosesPowersOfTwoFrom512) {
  const Reallocation& step = GetParam();
  Status status;
  if (step.startCapacity) {
    ASSERT_TRUE(cverr::defaultReallocate(&status, step.startCapacity));
  }
  char* before = status.json;
  EXPECT_EQ(cverr::defaultReallocate(&status, step.size), step.result);
  EXPECT_EQ(status.capacity, step.capacity);
  if (step.capacity == 0) {
    EXPECT_EQ(status.json, nullptr);
  }
  // A refused request must leave the old buffer in place, not free it or replace it.
  if (!step.result) {
    EXPECT_EQ(status.json, before);
  }
  if (status.json) {
    EXPECT_STREQ(status.json, "{}");
  }
}

// Sizes round up to a power of two, so 513 gives 1024 and 5000 gives 8192. Asking for less than
// the present capacity does not shrink it. Size 0 releases the buffer and succeeds even when there
// is none, and 0x80000000 is refused.
INSTANTIATE_TEST_SUITE_P(Table, DefaultReallocate,
                         testing::Values(Reallocation{0, 4, true, 512}, Reallocation{0, 512, true, 512},
                                         Reallocation{0, 513, true, 1024}, Reallocation{0, 5000, true, 8192},
                                         Reallocation{512, 300, true, 512}, Reallocation{512, 0, true, 0},
                                         Reallocation{0, 0, true, 0}, Reallocation{512, 0x80000000u, false, 512}));

// Growing moves the text along and puts the guard at the new end.
TEST(StatusBuffer, ReallocateKeepsTheText) {
  Status status;
  status.setJson(R"({"k":"v"})");
  ASSERT_TRUE(cverr::defaultReallocate(&status, 3000));
  EXPECT_EQ(status.capacity, 4096u);
  EXPECT_STREQ(status.json, R"({"k":"v"})");
  EXPECT_EQ(status.json[4095], 'J');
}

// With terminator and guard alone the request reaches 0x80000000, so it must fail before anything
// is allocated.
TEST(StatusBuffer, ReserveRefusesSizesBeyondTheLimit) {
  Status status;
  EXPECT_EQ(status.reserveJson(0x7FFFFFFE), nullptr);
  EXPECT_EQ(status.json, nullptr);
}

TEST(StatusBuffer, SetJsonWithNullMeansAnEmptyObject) {
  Status status;
  char* last = status.setJson(nullptr);
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(*last, '}');
  EXPECT_STREQ(status.json, "{}");
}

// A code already held, a code that arrives, and which of them should remain.
struct CodeRule {
  int32_t current;
  int32_t next;
  int32_t expected;
  bool changed;
};

class StatusCodeRule : public testing::TestWithParam<CodeRule> {};

// Setting, merging and copying must all decide alike. The source is used again after the merge,
// which works because a merge may take its text but leaves its code.
TEST_P(StatusCodeRule, FollowsTheRecordsRuleForSetCodeAndMerge) {
  const CodeRule& rule = GetParam();
  Status status(rule.current);
  EXPECT_EQ(status.setCode(rule.next), rule.changed);
  EXPECT_EQ(status.code, rule.expected);

  Status target(rule.current);
  Status source(rule.next);
  EXPECT_EQ(target.merge(source), rule.changed);
  EXPECT_EQ(target.code, rule.expected);

  Status copyTarget(rule.current);
  EXPECT_EQ(copyTarget.mergeCopy(source), rule.changed);
  EXPECT_EQ(copyTarget.code, rule.expected);
}

// Success gives way to anything but success, a warning only to an error, and an error to nothing.
// So 3 stays when 4 arrives, but yields to -52005, which then stays when -52008 arrives.
INSTANTIATE_TEST_SUITE_P(Table, StatusCodeRule,
                         testing::Values(CodeRule{0, 0, 0, false}, CodeRule{0, 4, 4, true},
                                         CodeRule{0, -52000, -52000, true}, CodeRule{3, 0, 3, false},
                                         CodeRule{3, 4, 3, false}, CodeRule{3, -52005, -52005, true},
                                         CodeRule{-52005, -52008, -52005, false}, CodeRule{-52005, 2, -52005, false}));

TEST(StatusCode, AKeptErrorKeepsItsText) {
  Status status;
  status.setCodeWithLocation(-52005, kSite);
  // Kept as a copy, since a saved pointer would only be compared with itself.
  const std::string before = status.json;
  EXPECT_FALSE(status.setCode(-52008));
  EXPECT_EQ(status.code, -52005);
  EXPECT_EQ(std::string(status.json), before);
}

// Details of the warning must not be read as details of the error that replaced it.
TEST(StatusCode, AnErrorOverAWarningResetsTheText) {
  Status status;
  status.setCodeWithLocation(3, kSite);
  ASSERT_STRNE(status.json, "{}");
  EXPECT_TRUE(status.setCode(-52005));
  EXPECT_STREQ(status.json, "{}");
}

// The return value tells whether the code was taken, and the flag tells whether the text was
// written.
TEST(StatusReport, SetCodeWithLocationWritesTheLocationInOrder) {
  Status status;
  bool jsonOk = false;
  EXPECT_TRUE(status.setCodeWithLocation(-52012, kSite, &jsonOk));
  EXPECT_TRUE(jsonOk);
  EXPECT_EQ(status.code, -52012);
  EXPECT_STREQ(status.json, kLocatedText);
}

// A null component is left out entirely and not written as an empty or null member.
TEST(StatusReport, ALocationWithoutComponentLeavesItOut) {
  static constexpr cverr::SourceLocation kPlain{"x.cpp", 7, nullptr, "cvbremoerr_osFault"};
  Status status;
  status.setCodeWithLocation(-52008, kPlain);
  EXPECT_STREQ(status.json, R"({"error_constant":"cvbremoerr_osFault","file":"x.cpp","line":7})");
}

// The flag starts as true to prove that the call clears it. The code is taken although no buffer
// could be made, so callers cannot rely on a failed status having text.
TEST(StatusReport, AFailingHookLosesTheDetailsButNotTheCode) {
  Status status;
  status.reallocate = foreignReallocate;
  failNext = true;
  bool jsonOk = true;
  EXPECT_TRUE(status.setCodeWithLocation(-52000, kSite, &jsonOk));
  failNext = false;
  EXPECT_FALSE(jsonOk);
  EXPECT_EQ(status.code, -52000);
  EXPECT_EQ(status.json, nullptr);
}

// With equal hooks the target takes over the source's buffer without copying. The source must be
// left with null and capacity 0, or both would release the same memory. The target's old text is
// replaced.
TEST(StatusMerge, MovesTheBufferBetweenDefaultHooks) {
  Status source;
  source.setCodeWithLocation(-52012, kSite);
  char* buffer = source.json;
  Status target;
  target.setJson(R"({"old":1})");
  ASSERT_TRUE(target.merge(source));
  EXPECT_EQ(target.json, buffer);
  EXPECT_EQ(target.capacity, 512u);
  EXPECT_EQ(source.json, nullptr);
  EXPECT_EQ(source.capacity, 0u);
  EXPECT_STREQ(target.json, kLocatedText);
}

// Each status releases its buffer through its own hook, so with different hooks the text is copied
// and the source keeps its own.
TEST(StatusMerge, CopiesTheTextBetweenDifferentHooks) {
  Status source;
  source.setCodeWithLocation(-52012, kSite);
  Status target;
  target.reallocate = foreignReallocate;
  bool jsonOk = false;
  ASSERT_TRUE(target.merge(source, &jsonOk));
  EXPECT_TRUE(jsonOk);
  EXPECT_NE(target.json, source.json);
  EXPECT_STREQ(target.json, kLocatedText);
  EXPECT_STREQ(source.json, kLocatedText);
}

// The merge still counts as done, because the code was taken; only the flag reports the lost text.
TEST(StatusMerge, ReportsAFailedCopy) {
  Status source;
  source.setCodeWithLocation(-52012, kSite);
  Status target;
  target.reallocate = foreignReallocate;
  failNext = true;
  bool jsonOk = true;
  EXPECT_TRUE(target.merge(source, &jsonOk));
  failNext = false;
  EXPECT_FALSE(jsonOk);
  EXPECT_EQ(target.code, -52012);
}

// Both hooks are equal here, so a plain merge would have moved the buffer; this form copies it.
TEST(StatusMerge, MergeCopyLeavesTheSourceAlone) {
  Status source;
  source.setCodeWithLocation(-52012, kSite);
  Status target;
  ASSERT_TRUE(target.mergeCopy(source));
  EXPECT_NE(target.json, source.json);
  EXPECT_STREQ(target.json, kLocatedText);
  EXPECT_STREQ(source.json, kLocatedText);
}

// Assigning skips the rule that keeps the first error: -52005 would survive a merge but is
// overwritten here.
TEST(StatusAssign, CopiesTextAndCodeEvenOverAnError) {
  Status source;
  source.setCodeWithLocation(-52012, kSite);
  Status target(-52005);
  ASSERT_TRUE(target.assign(source));
  EXPECT_EQ(target.code, -52012);
  EXPECT_STREQ(target.json, kLocatedText);
}

// Text of the old error must not stay beside the new code. The buffer goes back through the
// target's own hook, exactly once.
TEST(StatusAssign, ReleasesTheOwnBufferWhenTheOtherHasNone) {
  Status target;
  target.reallocate = foreignReallocate;
  target.setCodeWithLocation(-52012, kSite);
  const int releases = foreignReleases;
  Status source(4);
  ASSERT_TRUE(target.assign(source));
  EXPECT_EQ(foreignReleases, releases + 1);
  EXPECT_EQ(target.json, nullptr);
  EXPECT_EQ(target.code, 4);
}

}  // namespace
