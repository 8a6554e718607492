// The legacy adapter in pass-through and handshake mode, over stand-in
// chain, flash manager and factory (no board is reached in these modes).
#include <gtest/gtest.h>

#include <functional>

#include "errors/tStatus.h"
#include "legacyFakes.h"

namespace legacytest {
namespace {

using Status = nCVBREMOS100::tStatus;

// Refusals differ by cause: a slot that needs an open session gives kWrongMode, an attribute
// nobody takes gives kNotHandled, a slot or type that the present mode does not offer gives
// kNotSupported, and a bad argument gives kInvalid.
constexpr int32_t kWrongMode = -63032;
constexpr int32_t kNotHandled = -63196;
constexpr int32_t kNotSupported = -63193;
constexpr int32_t kInvalid = -52005;

// Records the arguments and never touches the buffer, so tests can pass counts far larger than the
// memory behind them.
class FakeBlocks final : public cvzeru::ILegacyBlockAccessor {
 public:
  void readBlock(uint32_t offset, uint32_t count, void*, uint32_t widthCode) override {
    reads.push_back({offset, count, widthCode});
  }
  void writeBlock(uint32_t offset, uint32_t count, const void*, uint32_t widthCode) override {
    writes.push_back({offset, count, widthCode});
  }
  struct Call {
    uint32_t offset, count, widthCode;
    // Needed to compare whole vectors of calls in one expectation.
    bool operator==(const Call&) const = default;
  };
  std::vector<Call> reads, writes;
};

class LegacyModes : public ::testing::Test {
 protected:
  // The chain, flash and factory have their initial values by the time this body runs, so the
  // adapter can be built from them here.
  LegacyModes() { rebuild(nullptr); }

  void rebuild(std::unique_ptr<cvzeru::ILegacyBlockAccessor> blocks) {
    // A rebuilt adapter starts again in pass-through mode, but the chain, flash and factory are
    // shared with the one before, so their records carry over.
    adapter = std::make_unique<cvzeru::FpgaSessionTraditional>(std::make_shared<cvzeru::DeviceInfo>(), &factory,
                                                               chain, flash, std::move(blocks));
  }
  void toHandshake() {
    Status status;
    // The result has to be 0; a 5 would mean that the chain answered and the switch did not
    // happen.
    EXPECT_EQ(sendHandshake(*adapter, status), 0u);
    // A failed ASSERT leaves only this helper, not the test that called it.
    ASSERT_EQ(status.code, 0);
    ASSERT_EQ(adapter->mode(), cvzeru::kLegacyModeHandshake);
  }
  static int32_t codeOf(const std::function<void(Status*)>& call) {
    // Each call gets a fresh status, because a failed one would stop the next call before it did
    // anything.
    Status status;
    call(&status);
    return static_cast<int32_t>(status.code);
  }
  uint32_t number(uint32_t id, int32_t expectedCode = 0) {
    Status status;
    // The code is compared as well as the value, since all ones can also come with a clean status,
    // as attribute 45 shows in handshake mode.
    const uint32_t value = adapter->getU32Attribute(id, &status);
    EXPECT_EQ(status.code, expectedCode) << id;
    return value;
  }

  std::shared_ptr<FakeChain> chain = std::make_shared<FakeChain>();
  std::shared_ptr<FakeFlash> flash = std::make_shared<FakeFlash>();
  // Declared before the adapter and so destroyed after it, which matters because the adapter holds
  // only a plain pointer to it.
  RecordingFactory factory;
  std::unique_ptr<cvzeru::FpgaSessionTraditional> adapter;
};

TEST_F(LegacyModes, TheHandshakeSwitchesAtItsLastReadWhichAnswersZero) {
  EXPECT_EQ(number(48), 5u) << "the chain answers before the handshake";
  toHandshake();
  EXPECT_EQ(number(48), 0u);
}

TEST_F(LegacyModes, AStringReadInTheMiddleKeepsPassThrough) {
  Status status;
  char text[64];
  uint32_t length = 0;
  adapter->getStringAttribute(6, text, sizeof text, &length, &status);
  adapter->setU32Attribute(23, 2, &status);
  // This extra string read between 23 = 2 and string 1 breaks the sequence. The reads after it no
  // longer complete a handshake, so attribute 48 still gets the chain's 5.
  adapter->getStringAttribute(2, text, sizeof text, &length, &status);
  adapter->getStringAttribute(1, text, sizeof text, &length, &status);
  adapter->getU32Attribute(58, &status);
  EXPECT_EQ(adapter->getU32Attribute(48, &status), 5u);
  EXPECT_EQ(status.code, 0);
  EXPECT_EQ(adapter->mode(), cvzeru::kLegacyModePassThrough);
}

TEST_F(LegacyModes, WritesOfFlashValueAndOpenFlagsAreNotWatched) {
  Status status;
  char text[64];
  uint32_t length = 0;
  adapter->getStringAttribute(6, text, sizeof text, &length, &status);
  // These two writes fall between the first and second step of the handshake and leave it intact,
  // unlike a string read. They still take effect: the 3 written to attribute 65 arrives in the
  // flash.
  adapter->setU32Attribute(87, 0x10, &status);
  adapter->setU32Attribute(65, 3, &status);
  adapter->setU32Attribute(23, 2, &status);
  adapter->getStringAttribute(1, text, sizeof text, &length, &status);
  adapter->getU32Attribute(58, &status);
  EXPECT_EQ(adapter->getU32Attribute(48, &status), 0u);
  EXPECT_EQ(status.code, 0);
  EXPECT_EQ(adapter->mode(), cvzeru::kLegacyModeHandshake);
  EXPECT_EQ(flash->value, 3u);
}

TEST_F(LegacyModes, PassThroughAttributesReachChainAndFlash) {
  EXPECT_EQ(number(1), 7u);
  EXPECT_EQ(number(5, kNotHandled), 0xFFFFFFFFu);
  // The chain has no attribute 90, so this 7 is the flash manager's capabilities and not the
  // chain's answer for attribute 1.
  EXPECT_EQ(number(90), 7u);
  EXPECT_EQ(number(65), 0x55u);
  // Without capabilities the flash value is refused, and the answer is 0 instead of the all ones
  // that an unhandled attribute gives.
  flash->capabilities = 0;
  EXPECT_EQ(number(65, kNotSupported), 0u);

  char text[16];
  uint32_t length = 0;
  Status status;
  adapter->getStringAttribute(4, text, sizeof text, &length, &status);
  EXPECT_EQ(status.code, 0);
  EXPECT_STREQ(text, "0x3B21");
  // The length counts the six characters without the terminating zero.
  EXPECT_EQ(length, 6u);
  EXPECT_EQ(codeOf([&](Status* s) { adapter->getStringAttribute(9, text, sizeof text, &length, s); }), kNotHandled);
  // Three bytes cannot hold six characters and the terminator, so the read fails.
  EXPECT_EQ(codeOf([&](Status* s) { adapter->getStringAttribute(4, text, 3, &length, s); }), -63080);

  EXPECT_EQ(codeOf([&](Status* s) { adapter->setU32Attribute(1, 9, s); }), 0);
  EXPECT_EQ(codeOf([&](Status* s) { adapter->setU32Attribute(2, 9, s); }), kNotHandled);
  EXPECT_EQ(codeOf([&](Status* s) { adapter->setStringAttribute(1, "interactive", s); }), 0);
  EXPECT_EQ(codeOf([&](Status* s) { adapter->setStringAttribute(2, "x", s); }), kNotHandled);
  // The null text is refused before it reaches the chain, which is why the chain records just one
  // text below although attribute 1 can be set.
  EXPECT_EQ(codeOf([&](Status* s) { adapter->setStringAttribute(1, nullptr, s); }), kInvalid);
  EXPECT_EQ(chain->numberWrites, (std::vector<std::pair<uint32_t, uint32_t>>{{1, 9}}));
  ASSERT_EQ(chain->textWrites.size(), 1u);
}

TEST_F(LegacyModes, ProgrammingThePassThroughAdapterWritesOrClearsTheFlash) {
  const uint8_t image[] = {1, 2, 3, 4};
  // The text length of 5 cuts "labelXYZ" to "label", so the text need not end in a zero at that
  // point. The 2 selects the flash; type 1 is refused further down.
  EXPECT_EQ(codeOf([&](Status* s) { adapter->program(image, 4, "labelXYZ", 5, 2, s); }), 0);
  EXPECT_EQ(flash->written, (std::vector<uint8_t>{1, 2, 3, 4}));
  EXPECT_EQ(flash->writtenText, "label");
  // A null text counts as an empty one even though the length says 5.
  EXPECT_EQ(codeOf([&](Status* s) { adapter->program(image, 4, nullptr, 5, 2, s); }), 0);
  EXPECT_EQ(flash->writtenText, "");
  // A null image of size 0 clears the flash instead of writing an empty image.
  EXPECT_EQ(codeOf([&](Status* s) { adapter->program(nullptr, 0, nullptr, 0, 2, s); }), 0);
  EXPECT_EQ(flash->clears, 1);
  EXPECT_EQ(codeOf([&](Status* s) { adapter->program(image, 4, nullptr, 0, 1, s); }), kNotSupported);
  // Only the two accepted images count; the clear and the refused type 1 add no write.
  EXPECT_EQ(flash->writes, 2);
}

TEST_F(LegacyModes, BoardSlotsBeforeTheOpen) {
  Status status;
  EXPECT_EQ(adapter->read32(0, &status), 0xFFFFFFFFu);
  EXPECT_EQ(status.code, kNotSupported);
  // The status above has failed by now and would stop these calls, so they get a fresh one to show
  // that they succeed without doing anything.
  Status quiet;
  EXPECT_EQ(adapter->waitOnIrqs(1, 0, &quiet), 0u);
  adapter->reserveIrqContext(&quiet);
  adapter->unreserveIrqContext(&quiet);
  EXPECT_EQ(quiet.code, 0);

  // The 99 is there to be overwritten: a readFifo refused for its mode still sets the transferred
  // count to 0.
  uint32_t code = 7, transferred = 99, words[4] = {};
  int32_t remaining = -1;
  const struct {
    const char* name;
    std::function<void(Status*)> call;
    int32_t code;
  } cases[] = {
      {"reset", [&](Status* s) { adapter->reset(s); }, kWrongMode},
      {"write32", [&](Status* s) { adapter->write32(0, 1, s); }, kNotSupported},
      {"readBlock", [&](Status* s) { adapter->readBlock(0, 4, words, 4, s); }, kNotSupported},
      {"readBlock width 3", [&](Status* s) { adapter->readBlock(0, 4, words, 3, s); }, kInvalid},
      {"writeBlock", [&](Status* s) { adapter->writeBlock(0, 4, words, 4, s); }, kNotSupported},
      {"configureFifo", [&](Status* s) { adapter->configureFifo(0, 16, nullptr, nullptr, s); }, kWrongMode},
      {"startFifo", [&](Status* s) { adapter->startFifo(0, s); }, kWrongMode},
      {"stopFifo", [&](Status* s) { adapter->stopFifo(0, s); }, kWrongMode},
      {"readFifo", [&](Status* s) { adapter->readFifo(0, words, 1, &code, 0, &transferred, &remaining, s); },
       kWrongMode},
      {"writeFifo", [&](Status* s) { adapter->writeFifo(0, words, 1, &code, 0, &remaining, s); }, kWrongMode},
      {"acquire", [&](Status* s) { adapter->acquireFifoElements(0, nullptr, 1, &code, true, 0, nullptr, nullptr, s); },
       kWrongMode},
      {"releaseFifoElements", [&](Status* s) { adapter->releaseFifoElements(0, 1, s); }, kWrongMode},
  };
  // A fresh status for each case keeps one refusal from hiding the next. The width 3 case shows
  // that a bad width is reported before the missing session.
  for (const auto& c : cases) EXPECT_EQ(codeOf(c.call), c.code) << c.name;
  EXPECT_EQ(transferred, 0u);
}

TEST_F(LegacyModes, ReservedSlots) {
  // Slots without a result are wrapped to return 0, so for them only the code says something. Slot
  // 23 fails with 64 one bits and slot 25 with 32, which stay 0xFFFFFFFF when widened.
  const struct {
    const char* name;
    std::function<uint64_t(Status*)> call;
    int32_t code;
    uint64_t value;
  } cases[] = {
      {"6", [&](Status* s) { adapter->reserved6(s); return 0; }, 0, 0},
      {"9", [&](Status* s) { adapter->reserved9(s); return 0; }, kNotSupported, 0},
      {"20", [&](Status* s) { adapter->reserved20(s); return 0; }, kNotSupported, 0},
      {"23", [&](Status* s) { return adapter->reserved23(s); }, kNotSupported, UINT64_MAX},
      {"25", [&](Status* s) { return adapter->reserved25(s); }, kNotSupported, 0xFFFFFFFF},
      {"31", [&](Status* s) { return adapter->reserved31(s); }, 0, 0},
      {"32", [&](Status* s) { return adapter->reserved32(s); }, kNotSupported, 0},
      {"38", [&](Status* s) { adapter->reserved38(s); return 0; }, kNotSupported, 0},
  };
  for (const auto& c : cases) {
    Status status;
    EXPECT_EQ(c.call(&status), c.value) << c.name;
    EXPECT_EQ(status.code, c.code) << c.name;
  }
}

TEST_F(LegacyModes, AFailedStatusStopsEverySlot) {
  Status failed;
  // The status fails before any slot is called. Each call must then leave the code, the flash and
  // the output arguments as they are.
  failed.setCode(-52003);
  // The chain would answer 7 here, so all ones proves that it was not asked.
  EXPECT_EQ(adapter->getU32Attribute(1, &failed), 0xFFFFFFFFu);
  adapter->setU32Attribute(65, 1, &failed);
  adapter->setStringAttribute(14, "text", &failed);
  adapter->reserved9(&failed);
  uint32_t transferred = 5;
  adapter->readFifo(0, nullptr, 0, nullptr, 0, &transferred, nullptr, &failed);
  EXPECT_EQ(failed.code, -52003);
  EXPECT_EQ(flash->value, 0x55u);
  // The 5 survives because the status is looked at before the count is zeroed; with a clean status
  // the same slot would set it to 0.
  EXPECT_EQ(transferred, 5u);
}

TEST_F(LegacyModes, HandshakeTable) {
  toHandshake();
  EXPECT_EQ(number(36), 1u);
  EXPECT_EQ(number(82), 1u);
  EXPECT_EQ(number(81), 0u);
  // Nothing has been written to attribute 45 yet, so it reads as all ones with a clean status.
  EXPECT_EQ(number(45), 0xFFFFFFFFu);
  // The chain knows attribute 1 but is no longer asked after the switch.
  EXPECT_EQ(number(1, kNotHandled), 0xFFFFFFFFu);

  Status small;
  // The value 1 is reported as an error and stored all the same, as the next read shows; 2 is
  // stored without complaint. A caller cannot take the error to mean that the old value is still
  // there.
  adapter->setU32Attribute(45, 1, &small);
  EXPECT_EQ(small.code, -63107);
  EXPECT_EQ(number(45), 1u);
  EXPECT_EQ(codeOf([&](Status* s) { adapter->setU32Attribute(45, 2, s); }), 0);
  EXPECT_EQ(number(45), 2u);

  for (const uint32_t id : {17u, 35u, 37u, 38u, 39u})
    EXPECT_EQ(codeOf([&](Status* s) { adapter->setU32Attribute(id, 1, s); }), 0) << id;
  // Repeating the handshake's own write is accepted and dropped, so it adds no second record to
  // the chain.
  EXPECT_EQ(codeOf([&](Status* s) { adapter->setU32Attribute(23, 2, s); }), 0);
  EXPECT_EQ(codeOf([&](Status* s) { adapter->setU32Attribute(1, 2, s); }), kNotHandled);
  EXPECT_EQ(codeOf([&](Status* s) { adapter->setStringAttribute(1, "x", s); }), 0);
  EXPECT_EQ(codeOf([&](Status* s) { adapter->setStringAttribute(3, "x", s); }), 0);
  // The bitfile text cannot be set any more at this point, so a host has to send it before the
  // handshake.
  EXPECT_EQ(codeOf([&](Status* s) { adapter->setStringAttribute(14, "x", s); }), kNotHandled);
  // Only the handshake's own 23 = 2 reached the chain, before the switch.
  EXPECT_EQ(chain->numberWrites, (std::vector<std::pair<uint32_t, uint32_t>>{{23, 2}}));
  EXPECT_TRUE(chain->textWrites.empty());

  // The read reports success but writes neither the buffer nor the length, so the values set here
  // must come back unchanged.
  char text[8] = "keep";
  uint32_t length = 99;
  EXPECT_EQ(codeOf([&](Status* s) { adapter->getStringAttribute(6, text, sizeof text, &length, s); }), 0);
  EXPECT_STREQ(text, "keep");
  EXPECT_EQ(length, 99u);
}

TEST_F(LegacyModes, HandshakeBoardSlots) {
  toHandshake();
  uint32_t words[4] = {};
  Status status;
  // The all ones come without an error: the status stays clean and the calls below really run.
  EXPECT_EQ(adapter->read32(0, &status), 0xFFFFFFFFu);
  // In handshake mode these writes and the flash image are accepted and dropped; the flash sees no
  // write.
  adapter->write32(0, 1, &status);
  adapter->writeBlock(0, 4, words, 4, &status);
  adapter->program(words, 16, nullptr, 0, 2, &status);
  EXPECT_EQ(status.code, 0);
  EXPECT_EQ(flash->writes, 0);
  // Block writes are dropped quietly, but a block read has to fail, since it has no data to give.
  EXPECT_EQ(codeOf([&](Status* s) { adapter->readBlock(0, 4, words, 4, s); }), kNotSupported);
  EXPECT_EQ(codeOf([&](Status* s) { adapter->reset(s); }), kWrongMode);
  EXPECT_EQ(codeOf([&](Status* s) { adapter->startFifo(0, s); }), kWrongMode);
}

TEST_F(LegacyModes, TheOpenNeedsABitfileTextAndAddsTheLegacyFlags) {
  Status status;
  // Flags and bitfile text go in before the handshake. The open later combines this 0x00000001
  // with 0x81000000, so the factory is given 0x81000001.
  adapter->setU32Attribute(87, 0x00000001, &status);
  adapter->setStringAttribute(14, "<Bitfile/>", &status);
  ASSERT_EQ(status.code, 0);
  toHandshake();
  // The factory refuses: the mode and the text stay, so the host may try again.
  EXPECT_EQ(codeOf([&](Status* s) { adapter->setU32Attribute(23, 4, s); }), factory.failure);
  EXPECT_EQ(codeOf([&](Status* s) { adapter->setU32Attribute(23, 4, s); }), factory.failure);
  // Two recorded opens show that the second attempt reached the factory again with the same text
  // and flags.
  ASSERT_EQ(factory.opens.size(), 2u);
  for (const auto& open : factory.opens) {
    EXPECT_EQ(open.bitfile, "<Bitfile/>");
    EXPECT_EQ(open.signature, "");
    EXPECT_EQ(open.flags, 0x81000001u);
  }
  EXPECT_EQ(adapter->mode(), cvzeru::kLegacyModeHandshake);
}

TEST_F(LegacyModes, TheOpenWithoutABitfileTextAsksNoFactory) {
  toHandshake();
  // The missing text is noticed before the factory is asked, so no open is recorded and the mode
  // stays.
  EXPECT_EQ(codeOf([&](Status* s) { adapter->setU32Attribute(23, 4, s); }), -63038);
  EXPECT_TRUE(factory.opens.empty());
  EXPECT_EQ(adapter->mode(), cvzeru::kLegacyModeHandshake);
}

TEST_F(LegacyModes, AnAlternativeBlockAccessorTakesCodesAbove32InAnyMode) {
  auto blocks = std::make_unique<FakeBlocks>();
  // Taken before the move. The adapter then owns the accessor at the same address, so the
  // reference holds until the adapter is rebuilt or destroyed.
  FakeBlocks& calls = *blocks;
  rebuild(std::move(blocks));
  uint32_t words[4] = {};
  // 0x24 is 0x20 plus a width of 4. The 0x20 sends the call to the accessor, which gets the code
  // unchanged; 0x14 lacks that bit and falls through to the mode's own refusal.
  EXPECT_EQ(codeOf([&](Status* s) { adapter->readBlock(8, 4, words, 0x24, s); }), 0);
  EXPECT_EQ(codeOf([&](Status* s) { adapter->writeBlock(8, 2, words, 0x28, s); }), 0);
  EXPECT_EQ(codeOf([&](Status* s) { adapter->readBlock(8, 4, words, 0x14, s); }), kNotSupported);
  // The width part is 3, which is invalid, so the accessor is not called even though 0x20 is set.
  EXPECT_EQ(codeOf([&](Status* s) { adapter->readBlock(8, 4, words, 0x23, s); }), kInvalid);
  toHandshake();
  EXPECT_EQ(codeOf([&](Status* s) { adapter->readBlock(0, 1, words, 0x21, s); }), 0);
  EXPECT_EQ(calls.reads, (std::vector<FakeBlocks::Call>{{8, 4, 0x24}, {0, 1, 0x21}}));
  EXPECT_EQ(calls.writes, (std::vector<FakeBlocks::Call>{{8, 2, 0x28}}));
}

// The width code first, then the alternative accessor, then the mode: what
// only a session-mode transfer needs is not asked before.
TEST_F(LegacyModes, BlockChecksComeInTheirOrder) {
  uint32_t word = 0;
  // The count times 8 bytes is 0x200000000, more than 32 bits can hold. Outside session mode that
  // is not checked, so the mode's refusal comes back instead of kInvalid.
  EXPECT_EQ(codeOf([&](Status* s) { adapter->readBlock(0, 0x40000000, &word, 8, s); }), kNotSupported);
  EXPECT_EQ(codeOf([&](Status* s) { adapter->writeBlock(0, 4, nullptr, 4, s); }), kNotSupported);
  // 0x33 carries a width of 3 and is refused for that, before the accessor or the mode is
  // considered.
  EXPECT_EQ(codeOf([&](Status* s) { adapter->writeBlock(0, 4, nullptr, 0x33, s); }), kInvalid);
  toHandshake();
  // Handshake mode drops the write without looking at the buffer or the size, so even this call
  // succeeds.
  EXPECT_EQ(codeOf([&](Status* s) { adapter->writeBlock(0, 0x40000000, nullptr, 8, s); }), 0);

  auto blocks = std::make_unique<FakeBlocks>();
  FakeBlocks& calls = *blocks;
  // This also ends handshake mode, as the new adapter starts in pass-through.
  rebuild(std::move(blocks));
  EXPECT_EQ(codeOf([&](Status* s) { adapter->readBlock(4, 0x40000000, &word, 0x28, s); }), 0);
  EXPECT_EQ(calls.reads, (std::vector<FakeBlocks::Call>{{4, 0x40000000, 0x28}})) << "the accessor takes its own count";
}

}  // namespace
}  // namespace legacytest
