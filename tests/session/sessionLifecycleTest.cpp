// Open, clone, replace and close as a host does them, on simulated boards.
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <thread>

#include "cvmalenoostrau/include/IFpgaSessionTraditional.h"
#include "errors/exception.h"
#include "halvex/user/session/userSession.h"
#include "sessionFixture.h"

namespace sessiontest {
namespace {

TEST_F(SessionOnBoards, AFreshSessionAnswersOnlyWhatNeedsNoOpen) {
  SessionPointer session = newSession();
  EXPECT_EQ(session->getInterfaceVersion(), 6u);
  EXPECT_EQ(session->reserved123(), 1u);
  Status reserved;
  session->reserved107(nullptr, nullptr, &reserved);
  EXPECT_EQ(reserved.code, -63193);
  Status traditional;
  EXPECT_EQ(session->createTraditionalSession(1, &traditional), nullptr);
  EXPECT_EQ(traditional.code, -63193);

  using Slot = std::function<void(cvzeru::IFpgaSession240&, Status*)>;
  bool flag = true;
  uint32_t word = 7;
  size_t count = 4;
  const Slot slots[] = {
      [](auto& s, Status* st) { EXPECT_EQ(s.readU32(kU32Register, false, st), 0u); },
      [](auto& s, Status* st) { s.writeU8(kU32Register, 1, false, st); },
      [&](auto& s, Status* st) { s.readArrayU16(kU32Register, nullptr, 0, false, st); },
      [](auto& s, Status* st) { EXPECT_EQ(s.clone(st), nullptr); },
      [](auto& s, Status* st) { EXPECT_EQ(s.getFpgaState(st), 1u); },
      [](auto& s, Status* st) { EXPECT_EQ(s.getBitfileXml(st), nullptr); },
      [&](auto& s, Status* st) {
        s.download(&flag, st);
        EXPECT_FALSE(flag);
      },
      [](auto& s, Status* st) { s.reset(st); },
      [&](auto& s, Status* st) { EXPECT_EQ(s.waitOnIrqs(1, 0, &flag, st), 0u); },
      [&](auto& s, Status* st) { s.findRegister("count", -1, &word, st); },
      [&](auto& s, Status* st) { s.getBitfileSignature(&word, &count, st); },
      [](auto& s, Status* st) { s.startFifo(0, st); },
      [](auto& s, Status* st) { s.reserved131(0, nullptr, nullptr, nullptr, st); },
  };
  for (const Slot& slot : slots) {
    Status status;
    slot(*session, &status);
    EXPECT_EQ(status.code, -52010);
  }
  EXPECT_EQ(word, 7u) << "out-parameters stay untouched";
  EXPECT_EQ(count, 4u);
  EXPECT_EQ(cvsim::requestLog().size(), 0u) << "nothing reached the board";
}

TEST_F(SessionOnBoards, OpenAsTextConfiguresDownloadsAndStarts) {
  SessionPointer session = openedSession();
  Status status;
  EXPECT_EQ(session->getFpgaState(&status), 2u);
  const cvsim::FpgaView fpga = cvsim::fpgaView(kBoard);
  EXPECT_EQ(fpga.kernelSessions, 1);
  EXPECT_EQ(fpga.configures, 1u);
  EXPECT_EQ(fpga.downloads, 1u);
  EXPECT_EQ(fpga.startSequences, 1u);
  EXPECT_EQ(fpga.controlRegister, kControlRegister);
  EXPECT_EQ(fpga.owner, -61200);
  EXPECT_EQ(fpga.lastCommonData.size(), 48u);
  EXPECT_EQ(fpga.lastFifoData.size(), 37u);
  const auto writes = cvsim::requestLog(0x40208317);
  ASSERT_EQ(writes.size(), 3u) << "the start sequence";
  session.reset();
  EXPECT_EQ(cvsim::fpgaView(kBoard).kernelSessions, 0) << "releasing ends the kernel-side session";
}

TEST_F(SessionOnBoards, OpenByPathReadsTheFileAndAMissingFileKeepsTheOpenSession) {
  char path[] = "/tmp/sessionBitfileXXXXXX";
  const int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  const std::string text = sessionBitfile();
  ASSERT_EQ(write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  ::close(fd);
  SessionPointer session = newSession();
  EXPECT_EQ(openCode(*session, path, 0), 0);
  std::remove(path);
  EXPECT_EQ(openCode(*session, "/tmp/no/such/bitfile", 0), -63101);
  Status status;
  session->writeU32(kU32Register + kRegisterBase, 5, false, &status);
  EXPECT_EQ(session->readU32(kU32Register + kRegisterBase, false, &status), 5u);
  EXPECT_EQ(status.code, 0);
  EXPECT_EQ(cvsim::fpgaView(kBoard).kernelSessions, 1);
}

TEST_F(SessionOnBoards, SignatureAndTargetClassAreCheckedBeforeTheKernelHearsOfTheOpen) {
  SessionPointer session = newSession();
  const struct {
    std::string text;
    const char* signature;
    uint32_t flags;
    int32_t code;
  } cases[] = {
      {sessionBitfile(), kSignatureB, kAsText, -63106},
      {sessionBitfile(), nullptr, kAsText, -63106},
      {sessionBitfile(), "0123", kAsText, -52005},
      {sessionBitfile(sessionSpec("PXIe-4599K")), kSignatureA, kAsText, -61024},
      {sessionBitfile(sessionSpec("PXIe-4599K")), kSignatureA, kAsText | 0x80000000, -61024},
      {sessionBitfile(sessionSpec("")), kSignatureA, kAsText, 0},
      {sessionBitfile(sessionSpec("CV-1; PXIe-4521K ")), nullptr, kAsText | 0x80000000, 0},
      {sessionBitfile(sessionSpec("PXIe-4521K", "0123456789abcdef0123456789abcdef")), kSignatureA, kAsText, 0},
  };
  for (const auto& c : cases) {
    {
      SessionPointer fresh = newSession();
      EXPECT_EQ(openCode(*fresh, c.text, c.flags, c.signature), c.code) << c.signature;
    }
    EXPECT_EQ(cvsim::fpgaView(kBoard).kernelSessions, 0);
  }
  EXPECT_EQ(cvsim::fpgaView(kBoard).configures, 3u) << "only the accepted opens configured";
}

TEST_F(SessionOnBoards, OpenFlags) {
  {
    SessionPointer session = newSession();
    EXPECT_EQ(openCode(*session, sessionBitfile(), kAsText | 0x22000000), -52005);
    EXPECT_EQ(cvsim::requestLog().size(), 0u);
    EXPECT_EQ(openCode(*session, sessionBitfile(), kAsText | 0x20000000), 0);
    EXPECT_EQ(openCode(*session, sessionBitfile(), kAsText | 0x02000000), 0);
  }
  cvsim::resetFpgaModel(kBoard);
  {
    SessionPointer session = openedSession(sessionBitfile(), 0x00000001);
    Status status;
    EXPECT_EQ(session->getFpgaState(&status), 0u) << "not started";
    EXPECT_EQ(cvsim::fpgaView(kBoard).startSequences, 0u);
  }
  {
    SessionPointer session = openedSession(sessionBitfile(), 0x01000000 | 0x14000000);
    EXPECT_EQ(cvsim::fpgaView(kBoard).owner, -61252);
    EXPECT_EQ(cvsim::fpgaView(kBoard).openFlags, 0x55000000u);
    uint64_t value = 0;
    Status pointerKind;
    session->setFifoProperty(0, 1, 0, &value, nullptr, &pointerKind);
    EXPECT_EQ(pointerKind.code, -63193) << "untyped pointers are refused to restricted sessions";
    Status hostMemory;
    session->handleRequest(0, 2, nullptr, 0, nullptr, 0, &hostMemory);
    EXPECT_EQ(hostMemory.code, -63045);
    Status generic;
    session->handleRequest(5, 2, nullptr, 0, nullptr, 0, &generic);
    EXPECT_EQ(generic.code, 0);
    EXPECT_EQ(cvsim::requestLog(0x40208310).size(), 1u) << "other targets reach the kernel";
  }
}

TEST_F(SessionOnBoards, CloneSharesTheOpenAndRefusesWhatChangesTheFpga) {
  SessionPointer session = openedSession();
  Status status;
  SessionPointer clone = holdSession(session->clone(&status));
  ASSERT_NE(clone, nullptr);
  ASSERT_EQ(status.code, 0);
  clone->writeU32(kRegisterBase + kU32Register, 42, false, &status);
  EXPECT_EQ(session->readU32(kRegisterBase + kU32Register, false, &status), 42u);
  EXPECT_EQ(clone->getFpgaState(&status), 2u);
  EXPECT_EQ(status.code, 0);

  bool flag = false;
  using Slot = std::function<void(cvzeru::IFpgaSession240&, Status*)>;
  const Slot refused[] = {
      [](auto& s, Status* st) { s.reset(st); },
      [](auto& s, Status* st) { s.abort(st); },
      [&](auto& s, Status* st) { s.run(0, &flag, st); },
      [](auto& s, Status* st) { s.reserveIrqContext(st); },
      [](auto& s, Status* st) { s.unreserveIrqContext(st); },
      [&](auto& s, Status* st) { s.waitOnIrqs(1, 0, &flag, st); },
      [](auto& s, Status* st) { s.acknowledgeIrqs(1, st); },
      [](auto& s, Status* st) { EXPECT_EQ(s.clone(st), nullptr); },
  };
  for (const Slot& slot : refused) {
    Status refusal;
    slot(*clone, &refusal);
    EXPECT_EQ(refusal.code, -63193);
  }
  Status download;
  clone->download(&flag, &download);
  EXPECT_EQ(download.code, -63193);
  EXPECT_TRUE(flag);
  const unsigned closes = cvsim::fpgaView(kBoard).closes;
  Status closing;
  clone.release()->close(0, &closing);
  EXPECT_EQ(closing.code, 0);
  EXPECT_EQ(cvsim::fpgaView(kBoard).closes, closes) << "a clone never closes the kernel-side session";
  EXPECT_EQ(session->readU32(kRegisterBase + kU32Register, false, &status), 42u);
}

TEST_F(SessionOnBoards, ASecondOpenReplacesTheFirstOnlyOnceItSucceeded) {
  SessionPointer session = openedSession();
  EXPECT_EQ(openCode(*session, sessionBitfile(sessionSpec("PXIe-4521K", kSignatureB)), kAsText, kSignatureB), 0);
  cvsim::FpgaView fpga = cvsim::fpgaView(kBoard);
  EXPECT_EQ(fpga.kernelSessions, 1) << "the new kernel-side session, the old one closed";
  EXPECT_EQ(fpga.configures, 2u);
  EXPECT_EQ(fpga.downloads, 2u) << "another signature is downloaded";
  EXPECT_EQ(openCode(*session, sessionBitfile(), kAsText, kSignatureB), -63106);
  Status status;
  uint32_t words[4];
  size_t count = 4;
  session->getBitfileSignature(words, &count, &status);
  EXPECT_EQ(words[0], 0xFEDCBA98u) << "the failed open kept the session";
  EXPECT_EQ(cvsim::fpgaView(kBoard).kernelSessions, 1);
}

TEST_F(SessionOnBoards, CloseAsksForAResetUnlessTold) {
  const struct {
    uint32_t flags;
    unsigned withReset;
  } cases[] = {{0, 1}, {1, 0}};
  for (const auto& c : cases) {
    cvsim::resetFpgaModel(kBoard);
    SessionPointer session = openedSession();
    Status status;
    session.release()->close(c.flags, &status);
    EXPECT_EQ(status.code, 0);
    const cvsim::FpgaView fpga = cvsim::fpgaView(kBoard);
    EXPECT_EQ(fpga.closes, 1u);
    EXPECT_EQ(fpga.closesWithReset, c.withReset) << c.flags;
  }
}

TEST_F(SessionOnBoards, CloseReportsARefusedResetAndStillEnds) {
  cvbitfilegen::BitfileSpec spec = sessionSpec();
  spec.resetNotSupported = true;
  SessionPointer session = openedSession(sessionBitfile(spec));
  Status status;
  session.release()->close(0, &status);
  EXPECT_EQ(status.code, -61253);
  EXPECT_EQ(cvsim::fpgaView(kBoard).kernelSessions, 0);
  EXPECT_EQ(cvsim::fpgaView(kBoard).closesWithReset, 0u);
}

TEST_F(SessionOnBoards, ABoardNoLongerInTheDeviceMapOpensNothing) {
  auto gone = std::make_shared<cvzeru::DeviceInfo>(*board());
  gone->interfacePath = "/dev/cv/nowhere\\cvmalenoostrak_cvmalenoostra\\0";
  SessionPointer session = holdSession(new cvzeru::FpgaSession(gone, factory().get()));
  EXPECT_EQ(openCode(*session, sessionBitfile(), kAsText), -52006);
  Status status;
  session->readU32(kRegisterBase, false, &status);
  EXPECT_EQ(status.code, -52010);
}

// Sessions of one board share its FPGA object, and with it its lock, while
// the driver accepts the interface; a renewed interface gets a new one.
TEST_F(SessionOnBoards, SessionsOfABoardShareItsFpgaObject) {
  const std::string text = sessionBitfile();
  const std::unique_ptr<cvzeru::user::Session> first = factory()->createSession(board(), text.c_str(), kSignatureA, 0);
  const std::unique_ptr<cvzeru::user::Session> second = factory()->createSession(board(), text.c_str(), kSignatureA, 0);
  EXPECT_EQ(&first->fpga(), &second->fpga());
  cvsim::setInterfaceValid(kBoard, false);
  std::unique_ptr<cvzeru::user::Session> renewed;
  try {
    renewed = factory()->createSession(board(), text.c_str(), kSignatureA, 0);
  } catch (...) {
    cvsim::setInterfaceValid(kBoard, true);
    throw;
  }
  cvsim::setInterfaceValid(kBoard, true);
  EXPECT_NE(&renewed->fpga(), &first->fpga());
}

// A board that comes and goes in either order is, at some moments, only half
// published; an open or a legacy session then meets a board that is not fully
// there, and is refused as that, never as an internal error.
TEST_F(SessionOnBoards, OpensDuringHotPlugSucceedOrFindNoBoard) {
  cvsim::addBoard(cvsim::defaultBoard(3));
  ASSERT_TRUE(eventually([&] {
    for (const auto& device : plugin()->deviceManager->listDevices(nullptr))
      if (device->interfacePath.find("/board3\\") != std::string::npos) return true;
    return false;
  }));
  const std::shared_ptr<cvzeru::DeviceInfo> held = board("board3");
  const std::string text = sessionBitfile(sessionSpec("PXIe-4526K"));
  std::atomic<bool> plugging{true};
  std::thread plugger([&] {
    for (int round = 0; round < 1000; ++round) {
      const auto order = round % 2 ? cvsim::HotPlugOrder::treeFirst : cvsim::HotPlugOrder::nodeFirst;
      cvsim::removeBoard("board3", order);
      cvsim::addBoard(cvsim::defaultBoard(3), round % 3 ? order : cvsim::HotPlugOrder::treeFirst);
    }
    plugging = false;
  });
  std::map<int32_t, int> codes;
  while (plugging.load()) {
    SessionPointer session = holdSession(new cvzeru::FpgaSession(held, factory().get()));
    ++codes[openCode(*session, text, kAsText)];
    try {
      factory()->createTraditionalSession(held)->release();
      ++codes[0];
    } catch (const cverr::ExceptionBase& failure) {
      ++codes[failure.code()];
    }
  }
  plugger.join();
  for (const auto& [code, count] : codes) {
    EXPECT_TRUE(code == 0 || code == -52006) << count << " times " << code;
  }
  cvsim::removeBoard("board3", cvsim::HotPlugOrder::treeFirst);
}

// Fully there but without a routing interface of its own: that stays the
// board's own fault, not a board that is missing.
TEST_F(SessionOnBoards, ABoardWithoutItsRoutingInterfaceIsAnInternalError) {
  cvsim::BoardConfig lone = cvsim::defaultBoard(3);
  lone.routingInterface = false;
  cvsim::addBoard(lone);
  std::shared_ptr<cvzeru::DeviceInfo> device;
  ASSERT_TRUE(eventually([&] {
    for (const auto& listed : plugin()->deviceManager->listDevices(nullptr))
      if (listed->interfacePath.find("/board3\\") != std::string::npos) device = listed;
    return device != nullptr;
  }));
  cvmalenoostrau::SessionFactoryOstra& routed = *plugin()->sessionFactory;
  SessionPointer session = holdSession(new cvzeru::FpgaSession(device, &routed));
  EXPECT_EQ(openCode(*session, sessionBitfile(sessionSpec("PXIe-4526K")), kAsText), -52003);
  try {
    routed.createTraditionalSession(device)->release();
    ADD_FAILURE() << "a legacy session needs the routing interface too";
  } catch (const cverr::ExceptionBase& failure) {
    EXPECT_EQ(failure.code(), -52003);
  }
  cvsim::removeBoard("board3", cvsim::HotPlugOrder::treeFirst);
}

}  // namespace
}  // namespace sessiontest
