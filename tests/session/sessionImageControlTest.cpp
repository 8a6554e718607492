// Interrupts, download, reset, abort, run and the FPGA state, with host
// threads that wait while another raises.
#include <future>
#include <thread>

#include "sessionFixture.h"

namespace sessiontest {
namespace {

constexpr uint32_t kWaitForever = 0xFFFFFFFF;

class SessionImageControl : public SessionOnBoards {
 protected:
  void SetUp() override {
    SessionOnBoards::SetUp();
    session = openedSession();
  }
  static bool waiterBlocked() {
    return eventually([] { return cvsim::fpgaView(kBoard).irqWaiters > 0; });
  }

  SessionPointer session{nullptr, nullptr};
};

TEST_F(SessionImageControl, AnEndlessWaitReturnsWhenAnotherThreadRaises) {
  auto waiter = std::async(std::launch::async, [&] {
    Status status;
    bool timedOut = true;
    const uint32_t asserted = session->waitOnIrqs(0x6, kWaitForever, &timedOut, &status);
    EXPECT_FALSE(timedOut);
    EXPECT_EQ(status.code, 0);
    return asserted;
  });
  ASSERT_TRUE(waiterBlocked());
  cvsim::raiseInterrupts(kBoard, 0x1);  // not in the mask: the wait goes on
  cvsim::raiseInterrupts(kBoard, 0x4);
  EXPECT_EQ(waiter.get(), 0x4u);
  for (const auto& request : cvsim::requestLog(0x40208320)) {
    uint32_t timeout;
    std::memcpy(&timeout, request.input.data() + 4, 4);
    EXPECT_EQ(timeout, 100u) << "an endless wait is a series of short kernel waits";
  }
}

TEST_F(SessionImageControl, BitsStayLatchedUntilAcknowledged) {
  Status status;
  bool timedOut = true;
  EXPECT_EQ(session->waitOnIrqs(0x2, 5, &timedOut, &status), 0u);
  EXPECT_TRUE(timedOut) << "a timeout is not an error";
  EXPECT_EQ(status.code, 0);
  cvsim::raiseInterrupts(kBoard, 0x3);
  EXPECT_EQ(session->waitOnIrqs(0x2, 0, &timedOut, &status), 0x2u);
  EXPECT_FALSE(timedOut);
  EXPECT_EQ(session->waitOnIrqs(0x2, 0, &timedOut, &status), 0x2u) << "still latched";
  session->acknowledgeIrqs(0x2, &status);
  EXPECT_EQ(cvsim::fpgaView(kBoard).pendingInterrupts, 0x1u);
  EXPECT_EQ(session->waitOnIrqs(0x2, 0, &timedOut, &status), 0u);
  EXPECT_TRUE(timedOut);
  session->reserveIrqContext(&status);
  EXPECT_EQ(cvsim::fpgaView(kBoard).irqReservations, 1);
  session->unreserveIrqContext(&status);
  EXPECT_EQ(cvsim::fpgaView(kBoard).irqReservations, 0);
  EXPECT_EQ(status.code, 0);
  Status noFlag;
  session->waitOnIrqs(1, 0, nullptr, &noFlag);
  EXPECT_EQ(noFlag.code, -52005) << "a missing out-pointer is refused";
}

TEST_F(SessionImageControl, ADownloadWaitsForABlockedInterruptWait) {
  // Opened first: an open waits for readers like a download does.
  SessionPointer other = openedSession();
  auto waiter = std::async(std::launch::async, [&] {
    Status status;
    bool timedOut = true;
    return session->waitOnIrqs(0x1, kWaitForever, &timedOut, &status);
  });
  ASSERT_TRUE(waiterBlocked());
  const unsigned downloads = cvsim::fpgaView(kBoard).downloads;
  auto downloader = std::async(std::launch::async, [&] {
    Status status;
    bool failed = true;
    other->download(&failed, &status);
    EXPECT_FALSE(failed);
    return status.code;
  });
  EXPECT_EQ(cvsim::fpgaView(kBoard).downloads, downloads) << "held back by the reader";
  cvsim::raiseInterrupts(kBoard, 0x1);
  EXPECT_EQ(waiter.get(), 0x1u);
  EXPECT_EQ(downloader.get(), 0);
  EXPECT_EQ(cvsim::fpgaView(kBoard).downloads, downloads + 1);
  const auto log = cvsim::requestLog();
  uint64_t lastWait = 0, download = 0;
  for (const auto& request : log) {
    if (request.number == 0x40208320) lastWait = request.sequence;
    if (request.number == 0x4020830c) download = request.sequence;
  }
  EXPECT_LT(lastWait, download);
}

TEST_F(SessionImageControl, AResetSendsItsPrepareFirstAndWaitsForTheWait) {
  // Opened first: an open waits for readers like a download does.
  SessionPointer other = openedSession();
  auto waiter = std::async(std::launch::async, [&] {
    Status status;
    bool timedOut = true;
    return session->waitOnIrqs(0x8, kWaitForever, &timedOut, &status);
  });
  ASSERT_TRUE(waiterBlocked());
  auto resetter = std::async(std::launch::async, [&] {
    Status status;
    other->reset(&status);
    return status.code;
  });
  ASSERT_TRUE(eventually([] { return cvsim::fpgaView(kBoard).prepares == 1; }));
  EXPECT_EQ(cvsim::fpgaView(kBoard).resets, 0u);
  cvsim::raiseInterrupts(kBoard, 0x8);
  EXPECT_EQ(waiter.get(), 0x8u);
  EXPECT_EQ(resetter.get(), 0);
  EXPECT_EQ(cvsim::fpgaView(kBoard).resets, 1u);
  Status status;
  EXPECT_EQ(session->getFpgaState(&status), 0u) << "reset leaves the image idle";
}

TEST_F(SessionImageControl, AbortThenRunStartsAgain) {
  Status status;
  session->abort(&status);
  EXPECT_EQ(cvsim::fpgaView(kBoard).aborts, 1u);
  EXPECT_EQ(session->getFpgaState(&status), 3u);
  bool wasRunning = true;
  session->run(0, &wasRunning, &status);
  EXPECT_FALSE(wasRunning);
  EXPECT_EQ(session->getFpgaState(&status), 2u);
  session->run(0, &wasRunning, &status);
  EXPECT_TRUE(wasRunning);
  EXPECT_EQ(status.code, 0);
}

TEST_F(SessionImageControl, RunWithWaitReturnsOnceTheImageStops) {
  cvsim::clearRequestLog();
  auto runner = std::async(std::launch::async, [&] {
    Status status;
    bool wasRunning = false;
    session->run(1, &wasRunning, &status);
    EXPECT_TRUE(wasRunning);
    return status.code;
  });
  // Stopped only once the runner polls, else its start would run the image again.
  ASSERT_TRUE(eventually([] { return cvsim::requestLog(0x80208316).size() >= 3; }));
  cvsim::setFpgaState(kBoard, 3);
  EXPECT_EQ(runner.get(), 0);
}

TEST_F(SessionImageControl, ResetAndAbortRefusals) {
  const struct {
    bool resetNotSupported, abortNotSupported, implicitEnable;
    int32_t reset, abort;
  } cases[] = {
      {true, false, false, -63193, 0},
      {false, true, false, 0, -63193},
      {false, false, true, -61211, -61212},
  };
  for (const auto& c : cases) {
    cvsim::resetFpgaModel(kBoard);
    cvbitfilegen::BitfileSpec spec = sessionSpec();
    spec.resetNotSupported = c.resetNotSupported;
    spec.abortNotSupported = c.abortNotSupported;
    spec.allowImplicitEnableRemoval = c.implicitEnable;
    session = openedSession(sessionBitfile(spec));
    cvsim::clearRequestLog();
    Status reset, abort;
    session->reset(&reset);
    session->abort(&abort);
    EXPECT_EQ(reset.code, c.reset);
    EXPECT_EQ(abort.code, c.abort);
    const unsigned accepted = (c.reset == 0) + (c.abort == 0);
    EXPECT_EQ(cvsim::requestLog(0x4020830d).size(), accepted) << "refusals send nothing";
    session.reset();
  }
}

TEST_F(SessionImageControl, TheControlRegisterReportsFaults) {
  const struct {
    std::function<void()> arrange;
    int32_t code;
  } cases[] = {
      {[] { cvsim::setFpgaDeviceGone(kBoard, true); }, -63036},
      {[] { cvsim::setControlErrorBits(kBoard, 0x50); }, -61083},
      {[] { cvsim::setControlErrorBits(kBoard, 0x10); }, -61046},
      {[] { cvsim::setControlErrorBits(kBoard, 0x80); }, -61216},
      {[] { cvsim::setFpgaState(kBoard, 1); }, -63150},
  };
  for (const auto& c : cases) {
    c.arrange();
    Status status;
    EXPECT_EQ(session->getFpgaState(&status), 1u);
    EXPECT_EQ(status.code, c.code);
    cvsim::setFpgaDeviceGone(kBoard, false);
    cvsim::setControlErrorBits(kBoard, 0);
    cvsim::setFpgaState(kBoard, 2);
  }
}

TEST_F(SessionImageControl, AStartThatNeverRunsTimesOut) {
  session.reset();
  cvsim::resetFpgaModel(kBoard);
  cvsim::setStartReachesRunning(kBoard, false);
  SessionPointer fresh = newSession();
  EXPECT_EQ(openCode(*fresh, sessionBitfile(), kAsText), -61499);
  EXPECT_EQ(cvsim::fpgaView(kBoard).kernelSessions, 0) << "the failed open closed its kernel-side session";
}

TEST_F(SessionImageControl, BitfileQueries) {
  Status status;
  uint32_t words[8] = {};
  size_t count = 3;
  Status small;
  session->getBitfileSignature(words, &count, &small);
  EXPECT_EQ(small.code, -52005);
  EXPECT_EQ(count, 4u);
  EXPECT_EQ(words[0], 0u);
  count = 8;
  session->getBitfileSignature(words, &count, &status);
  EXPECT_EQ(count, 4u);
  EXPECT_EQ(words[0], 0x01234567u);
  EXPECT_EQ(words[3], 0x89ABCDEFu);
  uint32_t id = 0;
  session->findRegister("count", -1, &id, &status);
  EXPECT_EQ(id, kRegisterBase + kU32Register);
  session->findFifo("toHost", -1, &id, &status);
  EXPECT_EQ(id, 0u);
  EXPECT_EQ(status.code, 0);
  const struct {
    const char* name;
    int32_t selector;
    uint32_t id;
    int32_t code;
  } misses[] = {{"twice", -1, 0xFFFFFFFF, -52006}, {"nothere", -1, 0xFFFFFFFF, -52006}, {"count", 0, 0, -52005}};
  for (const auto& miss : misses) {
    Status missed;
    session->findRegister(miss.name, miss.selector, &id, &missed);
    EXPECT_EQ(id, miss.id) << miss.name;
    EXPECT_EQ(missed.code, miss.code) << miss.name;
  }
  size_t remaining = 9;
  Status fifo;
  session->readFifoU32(5, nullptr, 0, 0, nullptr, &remaining, &fifo);
  EXPECT_EQ(fifo.code, -52005) << "no FIFO object of that number";
  EXPECT_EQ(remaining, 0u);
}

TEST_F(SessionImageControl, TheBitfileTextOutlivesAnotherSessionsReplacement) {
  Status status;
  const char* text = session->getBitfileXml(&status);
  ASSERT_NE(text, nullptr);
  SessionPointer other = newSession();
  ASSERT_EQ(openCode(*other, sessionBitfile(sessionSpec("PXIe-4521K", kSignatureB)), kAsText, kSignatureB), 0);
  EXPECT_NE(std::string(text).find(kSignatureA), std::string::npos) << "still the text it answered from";
  const char* now = session->getBitfileXml(&status);
  EXPECT_NE(std::string(now).find(kSignatureB), std::string::npos) << "the applied bitfile is the new one";
}

}  // namespace
}  // namespace sessiontest
