/*
 * Runs several processes that change board aliases in one shared configuration file, and checks
 * that no change is lost, that one process hears of another's change, and that a failed write
 * leaves the stored aliases readable. The fixture resets the configuration before each test; the
 * children then work on it through an AliasWorld of their own. A child reports by its return
 * value, 0 for success and another number for the check that failed, and the parent compares these
 * once `runChildren` returns.
 */
#include <cjson/cJSON.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <unistd.h>

#include <map>
#include <memory>
#include <string>

#include "aliases/aliasTestSupport.h"
#include "aliases/childProcesses.h"
#include "aliases/waitingHandler.h"

namespace {

using aliastest::AliasWorld;

constexpr unsigned kWriters = 4;
constexpr unsigned kRounds = 50;

std::string roundAlias(unsigned board, unsigned round) {
  return "P" + std::to_string(board) + "R" + std::to_string(round);
}

// Every alias of the file, read under its lock as another process would.
std::map<std::string, std::string> storedAliases() {
  std::map<std::string, std::string> aliases;
  const int descriptor = ::open(aliastest::kConfigurationPath, O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) return aliases;
  // The shared lock waits for a holder of the exclusive lock and is kept until the last chunk is
  // read, so a writer that takes the exclusive lock cannot change the file between two chunks.
  flock(descriptor, LOCK_SH);
  std::string text;
  char chunk[4096];
  for (ssize_t count; (count = ::read(descriptor, chunk, sizeof chunk)) > 0;) text.append(chunk, count);
  flock(descriptor, LOCK_UN);
  ::close(descriptor);
  cJSON* root = cJSON_Parse(text.c_str());
  const cJSON* devices = cJSON_GetObjectItemCaseSensitive(root, "devices");
  // Text that does not parse gives a null root, which cJSON's lookup and delete functions accept,
  // so the map stays empty.
  for (const cJSON* entry = devices ? devices->child : nullptr; entry; entry = entry->next) {
    const cJSON* alias = cJSON_GetObjectItemCaseSensitive(entry, "alias");
    aliases[entry->string] = cJSON_IsString(alias) ? alias->valuestring : "";
  }
  cJSON_Delete(root);
  return aliases;
}

// The round number in "P<board>R<round>", or -1.
int roundOf(const std::string& alias) {
  // "P3R12" gives 12. An empty alias has no 'R' and gives -1, which ranks below every real round,
  // so an alias wiped after it was seen counts as going back.
  const size_t r = alias.find('R');
  return r == std::string::npos ? -1 : std::stoi(alias.substr(r + 1));
}

// Sets this board's alias round after round; no round of another board may
// ever go back, and this board's newest alias is always in the file.
int writeRounds(unsigned board) {
  AliasWorld world;
  std::map<std::string, int> newest;
  for (unsigned round = 0; round < kRounds; ++round) {
    std::string conflicting;
    world.manager().setAlias(world.board(board), roundAlias(board, round), 0, &conflicting);
    if (!conflicting.empty()) return 2;
    if (world.manager().getAlias(world.board(board)) != roundAlias(board, round)) return 3;
    for (const auto& [token, alias] : storedAliases()) {
      const int seen = roundOf(alias);
      // The first sight of a token stores `seen` itself and so passes the next check; later sights
      // are compared with the round kept before.
      auto [kept, first] = newest.try_emplace(token, seen);
      if (seen < kept->second) return 4;
      kept->second = seen;
    }
    if (newest[world.token(board)] != static_cast<int>(round)) return 5;
  }
  return 0;
}

class SeveralProcesses : public testing::Test {
 protected:
  SeveralProcesses() { aliastest::resetConfiguration(); }
};

TEST_F(SeveralProcesses, ConcurrentAliasChangesOnDifferentBoardsLoseNothing) {
  std::vector<std::function<int()>> writers;
  for (unsigned board = 0; board < kWriters; ++board) writers.push_back([board] { return writeRounds(board); });
  const std::vector<int> results = aliastest::runChildren(writers);
  EXPECT_EQ(results, std::vector<int>(kWriters, 0));
  AliasWorld world;
  for (unsigned board = 0; board < kWriters; ++board) {
    EXPECT_EQ(world.manager().getAlias(world.board(board)), roundAlias(board, kRounds - 1));
  }
}

TEST_F(SeveralProcesses, AChangeInOneProcessReachesAnothersAliasesAndHandlers) {
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const auto watcher = [&] {
    AliasWorld world;
    aliastest::WaitingHandler handler;
    world.manager().addChangeHandler(&handler);
    const char byte = 1;
    // The byte goes out only after the handler is registered, so the setter cannot change the
    // alias before anyone listens.
    if (write(ready[1], &byte, 1) != 1) return 2;
    const bool seen = handler.waitUntil([&] { return world.manager().getAlias(world.board(2)) == "FromOther"; });
    // The handler is declared after `world` and destroyed before it, so it must be taken out of
    // the manager first.
    world.manager().removeChangeHandler(&handler);
    return seen ? 0 : 3;
  };
  const auto setter = [&] {
    char byte = 0;
    if (read(ready[0], &byte, 1) != 1) return 2;
    AliasWorld world;
    world.manager().setAlias(world.board(2), "FromOther", 0, nullptr);
    return 0;
  };
  EXPECT_EQ(aliastest::runChildren({watcher, setter}), (std::vector<int>{0, 0}));
  close(ready[0]);
  close(ready[1]);
}

TEST_F(SeveralProcesses, AWriteBeyondTheFileSizeLimitLeavesEveryAliasReadable) {
  const auto setAll = [] {
    AliasWorld world;
    for (unsigned board = 0; board < aliastest::kBoardCount; ++board) {
      world.manager().setAlias(world.board(board), "Kept" + std::to_string(board), 0, nullptr);
    }
    return 0;
  };
  ASSERT_EQ(aliastest::runChildren({setAll}), std::vector<int>{0});
  const rlim_t committedSize = aliastest::readConfiguration().size();
  const auto failingWriter = [committedSize] {
    AliasWorld world;
    // With the signal ignored, a write past the limit fails with an error instead of killing the
    // process.
    signal(SIGXFSZ, SIG_IGN);
    // "Kept0" has 5 characters and the new alias 300, so the file would grow by 295 bytes where
    // only 30 are allowed. The limit is set in the child, so the parent can still read and write
    // freely.
    const rlimit limit{committedSize + 30, committedSize + 30};
    setrlimit(RLIMIT_FSIZE, &limit);
    const int32_t code = aliastest::codeOf(
        [&] { world.manager().setAlias(world.board(0), std::string(300, 'L'), 0, nullptr); });
    if (code != -52012) return 2;
    // Only what was committed is answered.
    return world.manager().getAlias(world.board(0)) == "Kept0" ? 0 : 3;
  };
  EXPECT_EQ(aliastest::runChildren({failingWriter}), std::vector<int>{0});
  AliasWorld world;
  for (unsigned board = 0; board < aliastest::kBoardCount; ++board) {
    EXPECT_EQ(world.manager().getAlias(world.board(board)), "Kept" + std::to_string(board));
  }
}

}  // namespace
