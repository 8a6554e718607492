// The handshake recogniser: which access sequences it accepts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "halvex/user/legacy/accessSequenceDetector.h"

namespace {

// One access: 's' string read, 'n' numeric read, 'w' numeric write.
struct Access {
  // The value matters for 'w' only. An access of another kind would be skipped silently.
  char kind;
  uint32_t id;
  uint32_t value = 0;
};

// Each call starts with a fresh detector and asks it once, after the last access.
bool recognises(const std::vector<Access>& accesses) {
  cvzeru::AccessSequenceDetector detector;
  for (const Access& access : accesses) {
    if (access.kind == 's') detector.feedGetString(access.id);
    if (access.kind == 'n') detector.feedGetU32(access.id);
    if (access.kind == 'w') detector.feedSetU32(access.id, access.value);
  }
  return detector.isRecognised();
}

// Dropping or swapping one of these steps is what the refused cases below do, so this is the base
// to compare them with.
const std::vector<Access> kShortest = {{'s', 6}, {'w', 23, 2}, {'s', 1}, {'n', 58}, {'n', 48}};

// Numeric read 82 may come between the steps, and strings 6 and 1 may repeat, 6 even after the
// write. Other accesses lose the progress made: with {'n', 1} after 58, the closing 48 no longer
// completes anything. A misfit before the first step does no harm, as the sequence starts afresh
// with string 6.
TEST(AccessSequence, Sequences) {
  const struct {
    const char* name;
    std::vector<Access> accesses;
    bool recognised;
  } cases[] = {
      {"shortest", kShortest, true},
      {"with repeats and 82 between",
       {{'s', 6}, {'s', 4}, {'n', 82}, {'s', 6}, {'w', 23, 2}, {'n', 82}, {'s', 6}, {'s', 1}, {'s', 1}, {'n', 82},
        {'n', 58}, {'n', 82}, {'n', 48}},
       true},
      {"restarts after a misfit", {{'s', 2}, {'s', 6}, {'w', 23, 2}, {'s', 1}, {'n', 58}, {'n', 48}}, true},
      {"string 2 in the middle", {{'s', 6}, {'w', 23, 2}, {'s', 2}, {'s', 1}, {'n', 58}, {'n', 48}}, false},
      {"wrong handshake value", {{'s', 6}, {'w', 23, 3}, {'s', 1}, {'n', 58}, {'n', 48}}, false},
      {"write before the first read", {{'w', 23, 2}, {'s', 6}, {'s', 1}, {'n', 58}, {'n', 48}}, false},
      {"another numeric read between", {{'s', 6}, {'w', 23, 2}, {'s', 1}, {'n', 58}, {'n', 1}, {'n', 48}}, false},
      {"string read after 58", {{'s', 6}, {'w', 23, 2}, {'s', 1}, {'n', 58}, {'s', 1}, {'n', 48}}, false},
      {"48 before 58", {{'s', 6}, {'w', 23, 2}, {'s', 1}, {'n', 48}, {'n', 58}}, false},
      {"string 4 after the write", {{'s', 6}, {'w', 23, 2}, {'s', 4}, {'s', 1}, {'n', 58}, {'n', 48}}, false},
      {"second write of 23", {{'s', 6}, {'w', 23, 2}, {'w', 23, 2}, {'s', 1}, {'n', 58}, {'n', 48}}, false},
  };
  for (const auto& c : cases) EXPECT_EQ(recognises(c.accesses), c.recognised) << c.name;
}

TEST(AccessSequence, RecognisedIsFinal) {
  std::vector<Access> accesses = kShortest;
  // String 2 breaks a sequence in progress, as the table shows, but no longer undoes a finished
  // one.
  accesses.push_back({'s', 2});
  accesses.push_back({'w', 5, 5});
  accesses.push_back({'n', 7});
  EXPECT_TRUE(recognises(accesses));
}

}  // namespace
