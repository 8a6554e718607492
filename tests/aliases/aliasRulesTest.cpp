/*
 * Checks the rules for setting aliases through the alias manager: which names are valid, when two
 * boards conflict, what a takeover removes and when the configuration file is written. The fixture
 * starts a fresh set of services over an empty place for the file, and the tests then compare the
 * manager's answers with the file's text or modification time. Two tests go further and make a
 * commit fail or plug a board in and out from a second thread while aliases are being set.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/resource.h>
#include <csignal>

#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include "aliases/aliasTestSupport.h"
#include "cvsim/control.h"

namespace {

using aliastest::AliasWorld;
using aliastest::codeOf;

constexpr int32_t kInvalidAlias = -63180;

timespec modificationTime() {
  struct stat info {};
  stat(aliastest::kConfigurationPath, &info);
  return info.st_mtim;
}

// Compares nanoseconds too, so that a rewrite within the same second is noticed.
bool sameTime(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

class AliasRules : public testing::Test {
 protected:
  // The file has to go before the services are built, because they read and fill it as they start.
  AliasRules() {
    aliastest::resetConfiguration();
    world = std::make_unique<AliasWorld>();
  }

  // Sets and answers the conflicting token; a failure's code goes to `code`.
  std::string set(unsigned board, const std::string& alias, int32_t mode = 0, int32_t* code = nullptr) {
    // The initial text separates a call that leaves the output alone from one that clears it: an
    // answer of "" means the manager itself reported no conflict.
    std::string conflicting = "unchanged";
    const int32_t failure = codeOf([&] { world->manager().setAlias(world->board(board), alias, mode, &conflicting); });
    // Without `code` a failure fails the test on the spot, so a test that expects a refusal has to
    // pass it.
    if (code) *code = failure;
    else EXPECT_EQ(failure, 0) << alias;
    return conflicting;
  }
  std::string alias(unsigned board) { return world->manager().getAlias(world->board(board)); }

  std::unique_ptr<AliasWorld> world;
};

// The comparison covers the exact layout, tabs and separators included. Of the five boards, 0 to 3
// are followed by a comma and board 4 is not.
TEST_F(AliasRules, TheFirstPassWritesEveryPresentBoardWithAnEmptyAlias) {
  std::string expected = "{\n\t\"version\":\t1,\n\t\"oldest_compatible_version\":\t1,\n\t\"devices\":\t{\n";
  for (unsigned board = 0; board < aliastest::kBoardCount; ++board) {
    expected += "\t\t\"" + world->token(board) + "\":\t{\n\t\t\t\"alias\":\t\"\"\n\t\t}";
    expected += board + 1 < aliastest::kBoardCount ? ",\n" : "\n";
  }
  expected += "\t}\n}";
  EXPECT_EQ(aliastest::readConfiguration(), expected);
  EXPECT_EQ(world->token(0), "Model=CV PXIe-4521K;Chassis=1;Slot=2");
  // Board 4 sits in no chassis, so its token is built from the PCI slot path instead of chassis
  // and slot.
  EXPECT_EQ(world->token(4), "Model=CV PXIe-4521K;PCISlotPath=0000:00:1c.0/0000:07:00.0");
}

struct ValidityCase {
  const char* alias;
  bool accepted;
};

// Deriving from AliasRules gives each parameter its own fresh file and services.
class AliasValidity : public AliasRules, public testing::WithParamInterface<ValidityCase> {};

TEST_P(AliasValidity, AcceptsLettersDigitsUnderscoreAndDashOnly) {
  const std::string before = aliastest::readConfiguration();
  int32_t code = 0;
  set(0, GetParam().alias, 0, &code);
  if (GetParam().accepted) {
    EXPECT_EQ(code, 0);
    EXPECT_EQ(alias(0), GetParam().alias);
  } else {
    EXPECT_EQ(code, kInvalidAlias);
    // A refused alias must leave no trace, neither in the file nor in the answers.
    EXPECT_EQ(aliastest::readConfiguration(), before);
    EXPECT_EQ(alias(0), "");
  }
}

// Besides foreign characters, some whole words are refused: "NULL" and "Null" fail in either
// spelling, and "host" fails although it has letters only. "HOSTS" passes, so containing such a
// word does no harm. The accented letter is two bytes in UTF-8, both outside the permitted set.
INSTANTIATE_TEST_SUITE_P(Cases, AliasValidity,
                         testing::Values(ValidityCase{"Rig_1-a", true}, ValidityCase{"HOSTS", true},
                                         ValidityCase{"Rig 1", false}, ValidityCase{"Rig.1", false},
                                         ValidityCase{"R\xC3\xA9gie", false}, ValidityCase{"\xFF", false},
                                         ValidityCase{"host", false}, ValidityCase{"NULL", false},
                                         ValidityCase{"Null", false}, ValidityCase{"a/b", false}));

TEST_F(AliasRules, SettingTheSameAliasAgainWritesNothing) {
  set(1, "Bench");
  const timespec before = modificationTime();
  EXPECT_EQ(set(1, "Bench"), "");
  EXPECT_TRUE(sameTime(modificationTime(), before));
}

TEST_F(AliasRules, TheEmptyAliasOrTheOwnSlotNameRemovesTheAlias) {
  set(0, "Bench");
  set(0, "");
  EXPECT_EQ(alias(0), "");
  set(0, "Bench");
  // Asserted because the next steps depend on this exact spelling: the exact slot name removes the
  // alias, another letter case stores it.
  ASSERT_EQ(world->board(0).pxiSlotName, "PXI1Slot2");
  set(0, "PXI1Slot2");
  EXPECT_EQ(alias(0), "");
  // In other letter case it is the board's own slot name, no conflict, and stored.
  EXPECT_EQ(set(0, "pxi1slot2"), "");
  EXPECT_EQ(alias(0), "pxi1slot2");
}

// A conflict is not an error: with mode 0 the call succeeds with code 0, changes nothing and names
// the holder's token. Mode 1 moves the alias, so board 2 loses "Rack1" when board 3 takes "rack1".
TEST_F(AliasRules, AStoredAliasConflictsUnlessTakenOver) {
  set(2, "Rack1");
  int32_t code = 0;
  EXPECT_EQ(set(3, "rack1", 0, &code), world->token(2));
  EXPECT_EQ(code, 0);
  EXPECT_EQ(alias(3), "");
  EXPECT_EQ(alias(2), "Rack1");
  EXPECT_EQ(set(3, "rack1", 1), world->token(2));
  EXPECT_EQ(alias(3), "rack1");
  EXPECT_EQ(alias(2), "");
}

// A slot name is reserved for its board even when nobody stored it. Taking it over also costs that
// board its own, different alias: board 0 ends without "Zero".
TEST_F(AliasRules, APxiSlotNameConflictsUnlessTakenOver) {
  set(0, "Zero");
  EXPECT_EQ(set(4, "pxi1SLOT2"), world->token(0));
  EXPECT_EQ(alias(4), "");
  EXPECT_EQ(set(4, "PXI1Slot2", 1), world->token(0));
  EXPECT_EQ(alias(4), "PXI1Slot2");
  EXPECT_EQ(alias(0), "");
}

// The search for conflicts ignores letter case but skips the board itself, and a change of case
// alone is still stored.
TEST_F(AliasRules, TheBoardsOwnAliasInOtherCaseIsNoConflict) {
  set(1, "Lab");
  EXPECT_EQ(set(1, "LAB"), "");
  EXPECT_EQ(alias(1), "LAB");
}

TEST_F(AliasRules, AliasesSurviveANewSetOfServices) {
  set(0, "First");
  set(4, "Pci_Board");
  // The old services are gone before the new ones start, so the aliases found afterwards can have
  // come from the file alone.
  world.reset();
  world = std::make_unique<AliasWorld>();
  EXPECT_EQ(alias(0), "First");
  EXPECT_EQ(alias(4), "Pci_Board");
  EXPECT_EQ(alias(1), "");
}

TEST_F(AliasRules, AFailedCommitPublishesNothing) {
  set(0, "Before");
  // A file size limit below the new text refuses the commit before the file is touched.
  signal(SIGXFSZ, SIG_IGN);
  rlimit original{};
  getrlimit(RLIMIT_FSIZE, &original);
  // The new alias has 100 characters and "Before" has 6, so the text grows by 94 bytes where 8 are
  // allowed. With SIGXFSZ ignored the write fails with an error instead of ending the process.
  // Keeping the hard limit lets the soft one be raised again.
  const rlimit limit{aliastest::readConfiguration().size() + 8, original.rlim_max};
  setrlimit(RLIMIT_FSIZE, &limit);
  int32_t code = 0;
  set(0, std::string(100, 'A'), 0, &code);
  // The limit holds for the whole process, test output included, so it is lifted before the
  // expectations run.
  setrlimit(RLIMIT_FSIZE, &original);
  signal(SIGXFSZ, SIG_DFL);
  EXPECT_EQ(code, -52012);
  EXPECT_EQ(alias(0), "Before");
}

// A board that leaves while a pass reads it is no longer present: the pass
// goes on without it, and the alias of another board is still set.
TEST_F(AliasRules, ABoardLeavingDuringAPassFailsNoAliasChange) {
  cvsim::BoardConfig visitor = cvsim::defaultBoard(7);
  visitor.name = "visitor";
  std::atomic<bool> done{false};
  // Plugs the visitor in and out up to 200 times, taking the node away first in even rounds and
  // the tree first in odd ones. Setting `done` at the end stops the loop in the test's own thread.
  std::thread plugging([&] {
    for (int round = 0; round < 200 && !done.load(); ++round) {
      cvsim::addBoard(visitor);
      cvsim::removeBoard("visitor", round % 2 ? cvsim::HotPlugOrder::treeFirst : cvsim::HotPlugOrder::nodeFirst);
    }
    done.store(true);
  });
  int failures = 0;
  int32_t lastFailure = 0;
  for (unsigned round = 0; !done.load(); ++round) {
    int32_t code = 0;
    set(0, "Round" + std::to_string(round), 0, &code);
    // Failures are counted rather than checked one by one; a new alias per round keeps the call
    // from being skipped as unchanged.
    if (code != 0) ++failures, lastFailure = code;
  }
  plugging.join();
  EXPECT_EQ(failures, 0) << "the last failure: " << lastFailure;
}

}  // namespace
