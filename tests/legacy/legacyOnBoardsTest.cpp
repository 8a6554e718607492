// The legacy adapter on simulated boards as an older host drives it: the
// handshake, the legacy open and the user session behind it, and the flash.
#include <gtest/gtest.h>

#include <cstring>
#include <future>
#include <memory>
#include <vector>

#include "cvsim/dma.h"
#include "halvex/user/legacy/FpgaSessionTraditional.h"
#include "legacyFakes.h"
#include "session/sessionFixture.h"

namespace legacytest {
namespace {

using sessiontest::kBoard;
using sessiontest::Status;

// Picks the block reads out of the request log, where their fields are checked.
constexpr uint32_t kReadBlockRequest = 0x80208314;
constexpr uint32_t kToHost = 0;
constexpr uint32_t kToBoard = 1;
// The element type passed to the FIFO slots. It has to fit the channel: the tests use it for
// 32-bit elements, and a read with code 9 is refused.
constexpr uint32_t kU32Code = 7;
constexpr uint32_t kWaitForever = 0xFFFFFFFF;

using AdapterPointer = std::unique_ptr<cvzeru::IFpgaSessionTraditional, void (*)(cvzeru::IFpgaSessionTraditional*)>;

AdapterPointer hold(cvzeru::IFpgaSessionTraditional* adapter) {
  // An adapter is given back through its own release and not by delete, so the pointer carries
  // that as its deleter. Resetting the pointer is how the tests close the session behind an
  // adapter.
  return AdapterPointer(adapter, [](cvzeru::IFpgaSessionTraditional* held) { if (held) held->release(); });
}

std::string legacyBitfile() {
  cvbitfilegen::BitfileSpec spec = sessiontest::sessionSpec();
  // The session's usual bitfile gets a second channel that runs towards the board. Its address tag
  // must match the register block added below, or the channel would have no base address.
  spec.channels.push_back({.name = "toBoard", .number = kToBoard, .baseAddressTag = "block1",
                           .implementation = "cvFpgaHostToTarget"});
  spec.registerBlocks.push_back({"block1", 0x10040});
  return sessiontest::sessionBitfile(spec);
}

class LegacyOnBoards : public sessiontest::SessionOnBoards {
 protected:
  void SetUp() override {
    SessionOnBoards::SetUp();
    // FIFO contents live in the simulated board and not in the adapter, so they are cleared both
    // before and after each test to keep data from leaking into the next one.
    cvsim::resetFifos(kBoard);
    cvsim::setAttribute(kBoard, 84, static_cast<uint32_t>(-61203));
  }
  void TearDown() override {
    cvsim::resetFifos(kBoard);
    SessionOnBoards::TearDown();
  }

  // An adapter of board 0 from the session factory.
  AdapterPointer newAdapter() { return hold(factory()->createTraditionalSession(board())); }

  // Sends the bitfile, the handshake and the open; the status must stay clean.
  AdapterPointer openedAdapter(uint32_t openFlags = 0) {
    AdapterPointer adapter = newAdapter();
    Status status;
    // The flags and the bitfile have to go in before the handshake, as the text is refused
    // afterwards. Attribute 45 is set once the handshake is done, and 23 = 4 then opens the
    // session. One status runs through all the steps, so a failure in any of them shows at the
    // end.
    adapter->setU32Attribute(87, openFlags, &status);
    adapter->setStringAttribute(14, legacyBitfile().c_str(), &status);
    sendHandshake(*adapter, status);
    adapter->setU32Attribute(45, 9, &status);
    adapter->setU32Attribute(23, 4, &status);
    EXPECT_EQ(status.code, 0);
    return adapter;
  }

  static int32_t codeOf(const std::function<void(Status*)>& call) {
    Status status;
    call(&status);
    return static_cast<int32_t>(status.code);
  }
};

TEST_F(LegacyOnBoards, TheHandshakeOverTheBoardsChainOpensRestrictedWithoutSignature) {
  AdapterPointer adapter = newAdapter();
  Status status;
  char owner[32];
  uint32_t length = 0;
  // A string 1 read ahead of the handshake does no harm, since the sequence begins with string 6.
  adapter->getStringAttribute(1, owner, sizeof owner, &length, &status);
  EXPECT_STREQ(owner, "interactive\n");

  adapter->setStringAttribute(14, legacyBitfile().c_str(), &status);
  EXPECT_EQ(sendHandshake(*adapter, status), 0u);
  EXPECT_EQ(adapter->getU32Attribute(36, &status), 1u);
  ASSERT_EQ(status.code, 0);
  EXPECT_EQ(cvsim::fpgaView(kBoard).kernelSessions, 0) << "the handshake alone opens nothing";

  adapter->setU32Attribute(23, 4, &status);
  ASSERT_EQ(status.code, 0);
  const cvsim::FpgaView opened = cvsim::fpgaView(kBoard);
  EXPECT_EQ(opened.kernelSessions, 1);
  // Only the two added bits are compared, so other flags in the open do not matter here.
  EXPECT_EQ(opened.openFlags & 0x81000000u, 0x81000000u);

  // A second 23 = 4 goes to the chain like any other attribute.
  adapter->setU32Attribute(23, 4, &status);
  EXPECT_EQ(status.code, 0);
  EXPECT_EQ(cvsim::fpgaView(kBoard).kernelSessions, 1);

  adapter.reset();
  EXPECT_EQ(cvsim::fpgaView(kBoard).kernelSessions, 0) << "releasing the adapter closes its session";
}

TEST_F(LegacyOnBoards, SessionModeAttributes) {
  AdapterPointer adapter = openedAdapter();
  // Set after the open, so the 3 expected below must come from the board and not from a value kept
  // since the handshake.
  cvsim::setAttribute(kBoard, 1, 3);
  const struct {
    uint32_t id;
    uint32_t value;
    int32_t code;
  } cases[] = {{45, 9, 0}, {48, 0, 0}, {1, 3, 0}, {36, 1, 0}, {5, 0xFFFFFFFF, -63196}};
  for (const auto& c : cases) {
    Status status;
    EXPECT_EQ(adapter->getU32Attribute(c.id, &status), c.value) << c.id;
    EXPECT_EQ(status.code, c.code) << c.id;
  }
  char text[16];
  uint32_t length = 0;
  Status status;
  adapter->getStringAttribute(2, text, sizeof text, &length, &status);
  EXPECT_STREQ(text, "ZERU3");
  uint32_t ownerBefore = 0, ownerAfter = 0;
  // Attribute 84 is read before and after the string write; an equal value shows that the write
  // did not reach the board although it reported success.
  ASSERT_TRUE(cvsim::getAttribute(kBoard, 84, ownerBefore));
  adapter->setStringAttribute(1, "interactive", &status);
  EXPECT_EQ(status.code, 0);
  ASSERT_TRUE(cvsim::getAttribute(kBoard, 84, ownerAfter));
  EXPECT_EQ(ownerAfter, ownerBefore) << "string 1 is ignored once open";
  // Attribute 48 can be read in session mode but not written.
  EXPECT_EQ(codeOf([&](Status* s) { adapter->setU32Attribute(48, 1, s); }), -63196);
}

TEST_F(LegacyOnBoards, AttributeFortyAsksForAResetWhenTheSessionCloses) {
  AdapterPointer adapter = openedAdapter();
  // The write itself resets nothing. The wish is kept until the adapter is released, and the board
  // then counts one close with reset.
  EXPECT_EQ(codeOf([&](Status* s) { adapter->setU32Attribute(40, 1, s); }), 0);
  adapter.reset();
  EXPECT_EQ(cvsim::fpgaView(kBoard).closesWithReset, 1u);
}

TEST_F(LegacyOnBoards, RegistersAndBlocksReachTheBoardUnlocked) {
  AdapterPointer adapter = openedAdapter();
  constexpr uint32_t kAt = sessiontest::kRegisterBase + 0x400;
  Status status;
  adapter->write32(kAt, 0xCAFEF00D, &status);
  // The simulator is asked directly, so this checks the write without relying on the adapter's own
  // read.
  EXPECT_EQ(cvsim::readRegister(kBoard, kAt), 0xCAFEF00Du);
  cvsim::writeRegister(kBoard, kAt + 4, 0x12345678);
  EXPECT_EQ(adapter->read32(kAt + 4, &status), 0x12345678u);

  const uint16_t halves[4] = {1, 2, 3, 4};
  adapter->writeBlock(kAt + 8, 4, halves, 2, &status);
  uint16_t back[4] = {};
  // Dropping earlier requests makes the block read below the only entry, so log[0] is certain to
  // be that one.
  cvsim::clearRequestLog();
  // 0x12 is bit 4 plus a width of 2. The request carries the two apart: a width of 2, a flag of 1
  // and 4 * 2 = 8 bytes.
  adapter->readBlock(kAt + 8, 4, back, 0x12, &status);
  ASSERT_EQ(status.code, 0);
  EXPECT_EQ(std::memcmp(back, halves, sizeof halves), 0);
  const auto log = cvsim::requestLog(kReadBlockRequest);
  ASSERT_EQ(log.size(), 1u);
  uint32_t bytes = 0, width = 0, flags = 0;
  // The three fields sit one after another at bytes 16, 20 and 24 of the request. They are copied
  // out because the log holds raw bytes.
  std::memcpy(&bytes, log[0].input.data() + 16, 4);
  std::memcpy(&width, log[0].input.data() + 20, 4);
  std::memcpy(&flags, log[0].input.data() + 24, 4);
  EXPECT_EQ(bytes, 8u);
  EXPECT_EQ(width, 2u);
  EXPECT_EQ(flags, 1u) << "bit 4 of the width code";
}

TEST_F(LegacyOnBoards, DownloadAndResetGoToTheSession) {
  AdapterPointer adapter = openedAdapter();
  // Counters are compared with their state after the open, so whatever the open itself did does
  // not disturb the result.
  const cvsim::FpgaView before = cvsim::fpgaView(kBoard);
  const std::vector<uint8_t> bitstream(64, 0x5A);
  Status status;
  adapter->program(bitstream.data(), static_cast<uint32_t>(bitstream.size()), nullptr, 0, 1, &status);
  adapter->reset(&status);
  EXPECT_EQ(status.code, 0);
  const cvsim::FpgaView after = cvsim::fpgaView(kBoard);
  EXPECT_EQ(after.downloads, before.downloads + 1);
  EXPECT_EQ(after.lastBitstreamBytes, 64u);
  EXPECT_EQ(after.resets, before.resets + 1);
  // Once the session is open, type 2 is refused and type 1 goes to the FPGA, the reverse of what
  // pass-through mode does. The flash has to be written before the open.
  EXPECT_EQ(codeOf([&](Status* s) { adapter->program(bitstream.data(), 64, nullptr, 0, 2, s); }), -63193);
}

TEST_F(LegacyOnBoards, FifoReadsByTypeCode) {
  AdapterPointer adapter = openedAdapter();
  const uint32_t produced[6] = {10, 11, 12, 13, 14, 15};
  cvsim::produceFifoData(kBoard, kToHost, produced, sizeof produced);

  uint32_t received[4] = {};
  uint32_t code = 9, transferred = 77;
  int32_t remaining = -1;
  Status badType;
  // Type code 9 is refused before anything is taken from the FIFO. The transferred count is set to
  // 0, but the remaining count keeps its -1.
  adapter->readFifo(kToHost, received, 4, &code, 1000, &transferred, &remaining, &badType);
  EXPECT_EQ(badType.code, -52005);
  EXPECT_EQ(transferred, 0u);
  EXPECT_EQ(remaining, -1);

  code = kU32Code;
  Status status;
  adapter->readFifo(kToHost, received, 4, &code, 1000, &transferred, &remaining, &status);
  ASSERT_EQ(status.code, 0);
  EXPECT_EQ(transferred, 4u);
  // Six elements were produced and four taken, which leaves two.
  EXPECT_EQ(remaining, 2);
  EXPECT_EQ(std::memcmp(received, produced, sizeof received), 0) << "nothing was taken by the refused read";

  Status late;
  remaining = -1;
  // Four elements are asked for while two are there, and the time-out of 0 does not wait. The read
  // takes none of them, so the two stay for the acquire below.
  adapter->readFifo(kToHost, received, 4, &code, 0, &transferred, &remaining, &late);
  EXPECT_EQ(late.code, -50400);
  EXPECT_EQ(transferred, 0u);
  EXPECT_EQ(remaining, 2) << "a time-out still tells what is there";

  void* elements = nullptr;
  uint64_t acquired = 0, left = 9;
  Status acquire;
  // Picks up the last two elements, 14 and 15, in place, so index 1 holds 15. They must be read
  // before the release hands them back.
  adapter->acquireFifoElements(kToHost, &elements, 2, &code, false, 1000, &acquired, &left, &acquire);
  ASSERT_EQ(acquire.code, 0);
  EXPECT_EQ(acquired, 2u);
  EXPECT_EQ(static_cast<uint32_t*>(elements)[1], 15u);
  adapter->releaseFifoElements(kToHost, 2, &acquire);
  EXPECT_EQ(acquire.code, 0);
}

TEST_F(LegacyOnBoards, FifoWritesReachTheBoard) {
  AdapterPointer adapter = openedAdapter();
  Status status;
  uint64_t depth = 0;
  // The depth is asked for before the FIFO starts. The board may grant more than 64 elements, so
  // the test accepts a larger depth.
  adapter->configureFifo(kToBoard, 64, &depth, nullptr, &status);
  adapter->startFifo(kToBoard, &status);
  ASSERT_EQ(status.code, 0);
  EXPECT_GE(depth, 64u);
  const uint32_t sent[3] = {7, 8, 9};
  uint32_t code = kU32Code;
  int32_t remaining = -1;
  adapter->writeFifo(kToBoard, sent, 3, &code, 1000, &remaining, &status);
  ASSERT_EQ(status.code, 0);
  uint32_t seen[3] = {};
  size_t got = 0;
  ASSERT_TRUE(sessiontest::eventually([&] {
    // The data may reach the board in pieces, so the bytes are added up over several tries, each
    // asking only for what is still missing.
    got += cvsim::consumeFifoData(kBoard, kToBoard, reinterpret_cast<uint8_t*>(seen) + got, sizeof seen - got);
    return got == sizeof seen;
  }));
  EXPECT_EQ(std::memcmp(seen, sent, sizeof seen), 0);
  adapter->stopFifo(kToBoard, &status);
  EXPECT_EQ(status.code, 0);
}

TEST_F(LegacyOnBoards, AWriteThatTimesOutTellsTheRoomLeft) {
  AdapterPointer adapter = openedAdapter();
  Status status;
  uint64_t depth = 0;
  // Asks for the smallest FIFO and works with the depth really granted. The test needs that depth
  // to be at least 4, because 3 elements of room are left and 4 are written later.
  adapter->configureFifo(kToBoard, 1, &depth, nullptr, &status);
  adapter->startFifo(kToBoard, &status);
  ASSERT_EQ(status.code, 0);
  // While the channel is paused the board takes nothing out, so the room left depends on the
  // writes alone.
  cvsim::setFifoPaused(kBoard, kToBoard, true);
  std::vector<uint32_t> sent(depth, 5);
  uint32_t code = kU32Code;
  int32_t remaining = -1;
  // Writing depth - 3 elements leaves exactly 3 free.
  adapter->writeFifo(kToBoard, sent.data(), static_cast<uint32_t>(depth - 3), &code, 1000, &remaining, &status);
  ASSERT_EQ(status.code, 0);
  EXPECT_EQ(remaining, 3);
  remaining = -1;
  Status late;
  // Four elements do not fit into the 3 free places, so the write times out at once. The room is
  // still 3 afterwards, which shows that no part of it was written.
  adapter->writeFifo(kToBoard, sent.data(), 4, &code, 0, &remaining, &late);
  EXPECT_EQ(late.code, -50400);
  EXPECT_EQ(remaining, 3);
  cvsim::setFifoPaused(kBoard, kToBoard, false);
}

// In session mode the byte count and the buffer are checked before the
// board is reached.
TEST_F(LegacyOnBoards, BlocksBeyond32BitsOfBytesOrWithoutABufferAreRefused) {
  AdapterPointer adapter = openedAdapter();
  uint32_t word = 0;
  // 0x40000000 elements of 8 bytes make 0x200000000 bytes, too many for a 32-bit count. The same
  // call before the open fails for its mode instead.
  EXPECT_EQ(codeOf([&](Status* s) { adapter->readBlock(0, 0x40000000, &word, 8, s); }), -52005);
  EXPECT_EQ(codeOf([&](Status* s) { adapter->writeBlock(0, 4, nullptr, 4, s); }), -52005);
  EXPECT_EQ(cvsim::requestLog(kReadBlockRequest).size(), 0u);
}

TEST_F(LegacyOnBoards, InterruptWaitsTimeOutWithAWarningAndWakeOnARaise) {
  AdapterPointer adapter = openedAdapter();
  Status status;
  adapter->reserveIrqContext(&status);
  EXPECT_EQ(cvsim::fpgaView(kBoard).irqReservations, 1);
  // Nothing is raised, so the wait ends at once with no interrupt. The code is positive, a warning
  // and not a failure.
  EXPECT_EQ(adapter->waitOnIrqs(0x2, 0, &status), 0u);
  EXPECT_EQ(status.code, 63073);

  auto waiter = std::async(std::launch::async, [&] {
    // The waiting thread has a status of its own, since the outer one already carries the time-out
    // warning.
    Status waited;
    const uint32_t asserted = adapter->waitOnIrqs(0x6, kWaitForever, &waited);
    EXPECT_EQ(waited.code, 0);
    return asserted;
  });
  // The interrupt is raised only after the board reports a waiter, so the test really covers
  // waking a blocked wait and not finding an interrupt that was already there.
  ASSERT_TRUE(sessiontest::eventually([] { return cvsim::fpgaView(kBoard).irqWaiters > 0; }));
  cvsim::raiseInterrupts(kBoard, 0x4);
  // The wait covers both bits of 0x6 but one is enough to end it; the answer holds only the bit
  // that was raised, 0x4.
  EXPECT_EQ(waiter.get(), 0x4u);
  // A new status is needed to check for 0, because the warning from the first wait is still in the
  // old one.
  Status clean;
  adapter->unreserveIrqContext(&clean);
  EXPECT_EQ(clean.code, 0);
  EXPECT_EQ(cvsim::fpgaView(kBoard).irqReservations, 0);
}

TEST_F(LegacyOnBoards, FlashBeforeTheOpen) {
  AdapterPointer adapter = newAdapter();
  const uint8_t image[] = {9, 8, 7};
  Status status;
  // No handshake has been sent, so the adapter is in pass-through mode and type 2 goes straight to
  // the board's flash.
  adapter->program(image, sizeof image, "label", 5, 2, &status);
  EXPECT_TRUE(cvsim::fpgaView(kBoard).flashImagePresent);
  EXPECT_EQ(cvsim::fpgaView(kBoard).flashImage, (std::vector<uint8_t>{9, 8, 7}));
  adapter->setU32Attribute(65, 0x42, &status);
  EXPECT_EQ(adapter->getU32Attribute(65, &status), 0x42u);
  EXPECT_EQ(adapter->getU32Attribute(90, &status), 7u);
  // A null image of size 0 removes the stored image.
  adapter->program(nullptr, 0, nullptr, 0, 2, &status);
  EXPECT_EQ(status.code, 0);
  EXPECT_FALSE(cvsim::fpgaView(kBoard).flashImagePresent);
}

TEST_F(LegacyOnBoards, AFailedLegacyOpenKeepsHandshakeModeAndTheText) {
  AdapterPointer adapter = newAdapter();
  Status status;
  // The bitfile is made for a different board model. Setting the text and the handshake both
  // succeed; the mismatch comes out only when 23 = 4 opens the session.
  adapter->setStringAttribute(14, sessiontest::sessionBitfile(sessiontest::sessionSpec("PXIe-9999")).c_str(),
                              &status);
  sendHandshake(*adapter, status);
  ASSERT_EQ(status.code, 0);
  EXPECT_EQ(codeOf([&](Status* s) { adapter->setU32Attribute(23, 4, s); }), -61024);
  EXPECT_EQ(cvsim::fpgaView(kBoard).kernelSessions, 0);
  EXPECT_EQ(adapter->getU32Attribute(36, &status), 1u) << "still answered from the handshake table";
  // All ones with a clean status is the handshake mode's answer, so the failed open did not move
  // the adapter on.
  EXPECT_EQ(adapter->read32(0, &status), 0xFFFFFFFFu);
  EXPECT_EQ(status.code, 0);
}

TEST_F(LegacyOnBoards, AnFpgaSessionHandsOutAnIndependentAdapter) {
  sessiontest::SessionPointer session = newSession();
  Status status;
  AdapterPointer adapter = hold(session->createTraditionalSession(0, &status));
  ASSERT_EQ(status.code, 0);
  ASSERT_NE(adapter, nullptr);
  // The session goes away before the adapter is used, so the read below works only if the adapter
  // keeps what it needs alive by itself.
  session.reset();
  EXPECT_EQ(adapter->getU32Attribute(36, &status), 1u) << "the adapter outlives the session it came from";
  EXPECT_EQ(status.code, 0);

  sessiontest::SessionPointer other = newSession();
  Status kind;
  // Kind 0 above gives an adapter; kind 1 is refused with a null pointer and an error in the
  // status.
  EXPECT_EQ(other->createTraditionalSession(1, &kind), nullptr);
  EXPECT_EQ(kind.code, -63193);
}

}  // namespace
}  // namespace legacytest
