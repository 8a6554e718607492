// Paths without the FPGA lock (state query, run, close's refresh) while
// another session's open replaces the applied bitfile and IO accessor.
#include <atomic>
#include <future>

#include "sessionFixture.h"

namespace sessiontest {
namespace {

TEST_F(SessionOnBoards, UnlockedPathsSurviveAnotherSessionsReplacingOpens) {
  SessionPointer watcher = openedSession();
  std::atomic<bool> done{false};
  std::atomic<unsigned> answered{0};
  auto queries = std::async(std::launch::async, [&] {
    while (!done.load()) {
      Status status;
      const uint32_t state = watcher->getFpgaState(&status);
      if (status.code == 0) {
        EXPECT_TRUE(state == 0 || state == 2) << state;
      }
      bool wasRunning = false;
      Status run;
      watcher->run(0, &wasRunning, &run);
      ++answered;
    }
  });
  // The replacing opens must overlap the queries, so they start once the queries run.
  const bool querying = eventually([&] { return answered.load() > 0; });
  if (!querying) done = true;
  ASSERT_TRUE(querying);
  const std::string texts[2] = {sessionBitfile(sessionSpec("PXIe-4521K", kSignatureB)), sessionBitfile()};
  const char* signatures[2] = {kSignatureB, kSignatureA};
  for (int round = 0; round < 40; ++round) {
    SessionPointer replacing = newSession();
    EXPECT_EQ(openCode(*replacing, texts[round % 2], kAsText, signatures[round % 2]), 0);
  }
  ASSERT_TRUE(eventually([&] { return cvsim::fpgaView(kBoard).configures > 40; }));
  done = true;
  queries.get();
  Status closing;
  watcher.release()->close(1, &closing);
  EXPECT_EQ(closing.code, 0);
}

TEST_F(SessionOnBoards, ClonesOfOneOpenWorkFromSeveralThreads) {
  SessionPointer session = openedSession();
  constexpr int kThreads = 4;
  std::vector<std::future<int32_t>> workers;
  for (int t = 0; t < kThreads; ++t) {
    Status status;
    cvzeru::IFpgaSession* clone = session->clone(&status);
    ASSERT_NE(clone, nullptr);
    workers.push_back(std::async(std::launch::async, [clone, t] {
      SessionPointer held = holdSession(clone);
      Status status;
      const uint32_t offset = kRegisterBase + kArrayRegister + 4 * static_cast<uint32_t>(t);
      for (uint32_t i = 0; i < 200; ++i) {
        held->writeU32(offset, i, false, &status);
        if (held->readU32(offset, false, &status) != i) return -1;
      }
      return static_cast<int32_t>(status.code);
    }));
  }
  for (auto& worker : workers) EXPECT_EQ(worker.get(), 0);
  EXPECT_EQ(cvsim::fpgaView(kBoard).kernelSessions, 1);
}

}  // namespace
}  // namespace sessiontest
