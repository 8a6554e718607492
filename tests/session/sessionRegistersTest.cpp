// Registers of every element type through the session, against the board's
// register file.
#include <bit>
#include <cerrno>
#include <cstring>

#include "sessionFixture.h"

namespace sessiontest {
namespace {

constexpr uint32_t kAt = kRegisterBase + kU32Register;

// Gives each test a newly opened session over registers that read zero. The word helper asks the
// board's register file directly, so a wrong encoding cannot cancel out between a session write
// and a session read.
class SessionRegisters : public SessionOnBoards {
 protected:
  void SetUp() override {
    SessionOnBoards::SetUp();
    session = openedSession();
    for (uint32_t offset = 0; offset < 0x40; offset += 4) cvsim::writeRegister(kBoard, kAt + offset, 0);
  }
  uint32_t word(uint32_t offset = 0) { return cvsim::readRegister(kBoard, kAt + offset); }

  SessionPointer session{nullptr, nullptr};
  // Shared by the calls of one test. A failed status makes later calls do nothing and stays as it
  // is, so one check for 0 at the end also covers the calls before it.
  Status status;
};

// Each case presets the register to all ones, so upper bits that a narrow write left alone would
// show: writeU8 of 0xAB has to give 0x000000AB, not 0xFFFFFFAB. Signed values are not
// sign-extended either, so writeI8 of -1 gives 0x000000FF.
TEST_F(SessionRegisters, ScalarWritesZeroExtendIntoOneWord) {
  const struct {
    std::function<void()> write;
    uint32_t expected;
  } cases[] = {
      {[&] { session->writeU8(kAt, 0xAB, false, &status); }, 0x000000AB},
      {[&] { session->writeI8(kAt, -1, false, &status); }, 0x000000FF},
      {[&] { session->writeI16(kAt, -2, false, &status); }, 0x0000FFFE},
      {[&] { session->writeU16(kAt, 0xBEEF, false, &status); }, 0x0000BEEF},
      {[&] { session->writeBool(kAt, true, false, &status); }, 1},
      {[&] { session->writeU32(kAt, 0xDEADBEEF, false, &status); }, 0xDEADBEEF},
      {[&] { session->writeI32(kAt, -3, false, &status); }, 0xFFFFFFFD},
      {[&] { session->writeSgl(kAt, 1.5f, false, &status); }, std::bit_cast<uint32_t>(1.5f)},
  };
  for (const auto& c : cases) {
    cvsim::writeRegister(kBoard, kAt, 0xFFFFFFFF);
    c.write();
    EXPECT_EQ(word(), c.expected);
  }
  EXPECT_EQ(status.code, 0);
}

TEST_F(SessionRegisters, ScalarReadsTakeTheLowBits) {
  cvsim::writeRegister(kBoard, kAt, 0x000001FF);
  EXPECT_EQ(session->readI8(kAt, false, &status), -1);
  EXPECT_EQ(session->readU8(kAt, false, &status), 0xFF);
  cvsim::writeRegister(kBoard, kAt, 0x12345678);
  EXPECT_EQ(session->readU16(kAt, false, &status), 0x5678);
  EXPECT_EQ(session->readI16(kAt, false, &status), 0x5678);
  EXPECT_EQ(session->readU32(kAt, false, &status), 0x12345678u);
  // The low byte decides a Bool: 0x00000102 has low byte 2 and reads as true, while 0x00000100
  // further down has low byte 0 and reads as false.
  cvsim::writeRegister(kBoard, kAt, 0x00000102);
  const bool flag = session->readBool(kAt, false, &status);
  uint8_t byte;
  // Looks at the stored byte itself, because the compiler may assume that a bool holds 0 or 1 and
  // a plain comparison could hide a 2.
  std::memcpy(&byte, &flag, 1);
  EXPECT_EQ(byte, 1) << "a Bool is true or false, never another byte";
  cvsim::writeRegister(kBoard, kAt, 0x00000100);
  EXPECT_FALSE(session->readBool(kAt, false, &status));
  EXPECT_EQ(status.code, 0);
}

TEST_F(SessionRegisters, SixtyFourBitValuesAreOneBlockHighWordFirst) {
  // The high half goes to the lower address: this value puts 1 at offset 0 and 2 at offset 4.
  session->writeU64(kAt, 0x0000000100000002ull, false, &status);
  EXPECT_EQ(word(0), 1u);
  EXPECT_EQ(word(4), 2u);
  EXPECT_EQ(session->readU64(kAt, false, &status), 0x0000000100000002ull);
  session->writeI64(kAt, -2, false, &status);
  EXPECT_EQ(word(0), 0xFFFFFFFFu);
  EXPECT_EQ(word(4), 0xFFFFFFFEu);
  session->writeDbl(kAt, 2.5, false, &status);
  EXPECT_EQ(session->readDbl(kAt, false, &status), 2.5);
  EXPECT_EQ(word(0), static_cast<uint32_t>(std::bit_cast<uint64_t>(2.5) >> 32));
  EXPECT_EQ(status.code, 0);
  // Goes through the logged single-word writes and compares the first input byte with the low byte
  // of kAt. The 64-bit writes above must not appear among them.
  for (const auto& request : cvsim::requestLog(0x40208317))
    EXPECT_NE(request.input.at(0), kAt & 0xFF) << "never as two single writes";
}

TEST_F(SessionRegisters, ArraysOfEveryFamily) {
  // Three Bools fit in one word and land in its low bits. Arrays longer than one word, such as the
  // five bytes below, start at the top of the first word and leave the unused low part of the last
  // word zero: 0x01020304, then 0x05000000.
  const bool bools[3] = {true, false, true};
  session->writeArrayBool(kAt, bools, 3, false, &status);
  EXPECT_EQ(word(), 0b101u);
  const uint8_t bytes[5] = {1, 2, 3, 4, 5};
  session->writeArrayU8(kAt, bytes, 5, false, &status);
  EXPECT_EQ(word(0), 0x01020304u);
  EXPECT_EQ(word(4), 0x05000000u);
  const int16_t shorts[3] = {-21846, -17477, -13108};  // 0xAAAA, 0xBBBB, 0xCCCC
  session->writeArrayI16(kAt, shorts, 3, false, &status);
  EXPECT_EQ(word(0), 0xAAAABBBBu);
  EXPECT_EQ(word(4), 0xCCCC0000u);
  int16_t shortsBack[3] = {};
  session->readArrayI16(kAt, shortsBack, 3, false, &status);
  EXPECT_EQ(std::memcmp(shorts, shortsBack, sizeof shorts), 0);
  const float floats[2] = {1.0f, -2.0f};
  session->writeArraySgl(kAt, floats, 2, false, &status);
  EXPECT_EQ(word(4), std::bit_cast<uint32_t>(-2.0f));
  const uint64_t longs[2] = {0x1111111122222222ull, 0x3333333344444444ull};
  session->writeArrayU64(kAt, longs, 2, false, &status);
  EXPECT_EQ(word(0), 0x11111111u);
  EXPECT_EQ(word(12), 0x44444444u);
  int64_t longsBack[2] = {};
  session->readArrayI64(kAt, longsBack, 2, false, &status);
  EXPECT_EQ(static_cast<uint64_t>(longsBack[1]), longs[1]);
  bool boolsBack[33];
  // With 33 Bools, element 0 is bit 31 of the first word and element 32 is bit 31 of the second,
  // so these two words set elements 0 and 32 and leave element 1 false.
  cvsim::writeRegister(kBoard, kAt, 0x80000000);
  cvsim::writeRegister(kBoard, kAt + 4, 0x80000000);
  cvsim::clearRequestLog();
  session->readArrayBool(kAt, boolsBack, 33, false, &status);
  EXPECT_TRUE(boolsBack[0]);
  EXPECT_FALSE(boolsBack[1]);
  EXPECT_TRUE(boolsBack[32]);
  EXPECT_EQ(cvsim::requestLog(0x80208314).size(), 1u) << "33 Bools are one block";
  EXPECT_EQ(status.code, 0);
}

TEST_F(SessionRegisters, CountsAndEmptyArrays) {
  cvsim::clearRequestLog();
  uint8_t byte = 0x5A;
  session->readArrayU8(kAt, &byte, 0, false, &status);
  EXPECT_EQ(byte, 0x5A) << "count 0 stores nothing";
  EXPECT_EQ(cvsim::requestLog(0x80208316).size(), 1u) << "but reads one word";
  cvsim::writeRegister(kBoard, kAt, 0xFFFFFFFF);
  // Writing no elements still stores one word of zeros, which the preset makes visible. The null
  // pointer is accepted because the count is 0.
  session->writeArrayU16(kAt, nullptr, 0, false, &status);
  EXPECT_EQ(word(), 0u);
  EXPECT_EQ(status.code, 0);
  cvsim::clearRequestLog();
  // The first three counts are too large: 0x20000000 U64 values of 8 bytes, for instance, make
  // 2^32 bytes. The last count would fit, but its pointer is null. Each access gets its own
  // Status, since a failed one would stop the next.
  for (const auto& access : std::vector<std::function<void(Status*)>>{
           [&](Status* st) { session->readArrayU32(kAt, nullptr, 0x100000000ull, false, st); },
           [&](Status* st) { session->writeArrayBool(kAt, nullptr, 0x100000000ull, false, st); },
           [&](Status* st) { session->readArrayU64(kAt, nullptr, 0x20000000ull, false, st); },
           [&](Status* st) { session->readArrayU8(kAt, nullptr, 3, false, st); },
       }) {
    Status refused;
    access(&refused);
    EXPECT_EQ(refused.code, -52005);
  }
  EXPECT_EQ(cvsim::requestLog().size(), 0u) << "refused before any access";
}

// Counts whose words or bytes the kernel's 32-bit byte count cannot carry.
// The host's buffer is small: a request sent or a canary touched is the fault.
TEST_F(SessionRegisters, ArrayCountsNearTheLimitAreRefusedBeforeAnyRequest) {
  using Access = std::function<void(void*, size_t, Status*)>;
  // Apart from Bool, the first count of each row is the smallest whose size in whole words reaches
  // 2^32 bytes: 0x7FFFFFFF U16 values round up to 0x40000000 words of 4 bytes. The Bool counts
  // exceed 32 bits; cut down to 32 bits, 0x100000020 would become 32 and look like a single word.
  const struct {
    const char* slot;
    std::vector<size_t> counts;
    Access access;
  } cases[] = {
      {"readArrayU16", {0x7FFFFFFF, 0xFFFFFFFF},
       [&](void* d, size_t n, Status* st) { session->readArrayU16(kAt, static_cast<uint16_t*>(d), n, false, st); }},
      {"writeArrayI16", {0x7FFFFFFF, 0xFFFFFFFF},
       [&](void* d, size_t n, Status* st) { session->writeArrayI16(kAt, static_cast<int16_t*>(d), n, false, st); }},
      {"readArrayI8", {0xFFFFFFFD, 0xFFFFFFFF},
       [&](void* d, size_t n, Status* st) { session->readArrayI8(kAt, static_cast<int8_t*>(d), n, false, st); }},
      {"writeArrayU8", {0xFFFFFFFD, 0xFFFFFFFF},
       [&](void* d, size_t n, Status* st) { session->writeArrayU8(kAt, static_cast<uint8_t*>(d), n, false, st); }},
      {"readArrayBool", {0x100000000ull},
       [&](void* d, size_t n, Status* st) { session->readArrayBool(kAt, static_cast<bool*>(d), n, false, st); }},
      {"writeArrayBool", {0x100000020ull},
       [&](void* d, size_t n, Status* st) { session->writeArrayBool(kAt, static_cast<bool*>(d), n, false, st); }},
      {"readArraySgl", {0x40000000, 0xFFFFFFFF},
       [&](void* d, size_t n, Status* st) { session->readArraySgl(kAt, static_cast<float*>(d), n, false, st); }},
      {"writeArrayU32", {0x40000000, 0xFFFFFFFF},
       [&](void* d, size_t n, Status* st) { session->writeArrayU32(kAt, static_cast<uint32_t*>(d), n, false, st); }},
      {"readArrayDbl", {0x20000000, 0xFFFFFFFF},
       [&](void* d, size_t n, Status* st) { session->readArrayDbl(kAt, static_cast<double*>(d), n, false, st); }},
      {"writeArrayI64", {0x20000000, 0xFFFFFFFF},
       [&](void* d, size_t n, Status* st) { session->writeArrayI64(kAt, static_cast<int64_t*>(d), n, false, st); }},
  };
  for (const auto& c : cases) {
    for (size_t count : c.counts) {
      uint64_t buffer[4];
      std::memset(buffer, 0xA5, sizeof buffer);
      cvsim::clearRequestLog();
      Status refused;
      c.access(buffer, count, &refused);
      EXPECT_EQ(refused.code, -52005) << c.slot << " " << count;
      EXPECT_EQ(cvsim::requestLog().size(), 0u) << c.slot << " " << count;
      for (uint64_t canary : buffer) EXPECT_EQ(canary, 0xA5A5A5A5A5A5A5A5ull) << c.slot << " " << count;
    }
  }
}

TEST_F(SessionRegisters, OddOffsetsAndTheControlCheck) {
  Status odd;
  // One byte past the word, the read is refused and returns 0. Two bytes past it, the read is
  // accepted and returns the whole word, not its upper or lower half.
  EXPECT_EQ(session->readU32(kAt + 1, false, &odd), 0u);
  EXPECT_EQ(odd.code, -63084);
  cvsim::writeRegister(kBoard, kAt, 0x77);
  EXPECT_EQ(session->readU32(kAt + 2, false, &status), 0x77u) << "the word that holds the address";
  // Passing true as the third argument of writeU32 asks for the control check. With these bits set
  // it reports -61046 although the value has been stored, so that failure does not mean the
  // register is unchanged.
  cvsim::setControlErrorBits(kBoard, 0x10);
  Status checked;
  session->writeU32(kAt, 9, true, &checked);
  EXPECT_EQ(checked.code, -61046);
  EXPECT_EQ(word(), 9u) << "the write reached the register";
  Status unchecked;
  session->writeU32(kAt, 10, false, &unchecked);
  EXPECT_EQ(unchecked.code, 0);
  Status failed;
  failed.setCode(-52005);
  EXPECT_EQ(session->readU32(kAt, false, &failed), 0u);
  EXPECT_EQ(failed.code, -52005) << "a failed status runs nothing";
}

// The kernel's failures on a word request reach the host's status: a failed
// system call as its mapped code, the driver's own error as it stands; the
// next access then runs as usual.
TEST_F(SessionRegisters, KernelFailuresOfWordRequestsReachTheStatus) {
  constexpr uint32_t kRead32 = 0x80208316;
  constexpr uint32_t kWrite32 = 0x40208317;
  // Each case sets either an errno value or a driver status; a 0 in the other field means nothing
  // is injected there. ETIMEDOUT becomes -52007, while the driver's -61003 comes through
  // unchanged.
  const struct {
    uint32_t request;
    int errnoValue;
    int32_t driverStatus;
    int64_t expected;
  } cases[] = {
      {kRead32, ETIMEDOUT, 0, -52007},
      {kRead32, 0, -61003, -61003},
      {kWrite32, ENOTTY, 0, -52002},
      {kWrite32, 0, -61003, -61003},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.request << std::dec << " errno " << c.errnoValue);
    cvsim::writeRegister(kBoard, kAt, 0x55);
    // An injected failure must hit one request only. The follow-up below both writes and reads, so
    // it repeats the request code that has just failed.
    if (c.errnoValue) cvsim::injectErrno(c.request, c.errnoValue);
    if (c.driverStatus) cvsim::injectDriverStatus(c.request, c.driverStatus);
    Status failed;
    if (c.request == kRead32) {
      EXPECT_EQ(session->readU32(kAt, false, &failed), 0u);
    } else {
      session->writeU32(kAt, 0x66, false, &failed);
    }
    EXPECT_EQ(failed.code, c.expected);
    Status next;
    session->writeU32(kAt, 0x77, false, &next);
    EXPECT_EQ(session->readU32(kAt, false, &next), 0x77u);
    EXPECT_EQ(next.code, 0);
  }
}

TEST_F(SessionRegisters, ImplicitEnableRemovalBlocksRegistersWhileIdle) {
  cvsim::resetFpgaModel(kBoard);
  cvbitfilegen::BitfileSpec spec = sessionSpec();
  spec.allowImplicitEnableRemoval = true;
  session = openedSession(sessionBitfile(spec), 0x00000001);
  // The expected failures go into Status objects of their own, which keeps the shared one at 0 for
  // the run call below.
  Status idle;
  session->writeU32(kAt, 1, false, &idle);
  EXPECT_EQ(idle.code, -61214);
  bool flag = false;
  Status waited;
  session->waitOnIrqs(1, 0, &flag, &waited);
  EXPECT_EQ(waited.code, -61214);
  // Starts as true so that the false below proves run stored its answer. After it, the write
  // refused while idle succeeds.
  bool wasRunning = true;
  session->run(0, &wasRunning, &status);
  EXPECT_EQ(status.code, 0);
  EXPECT_FALSE(wasRunning);
  session->writeU32(kAt, 1, false, &status);
  EXPECT_EQ(status.code, 0);
  EXPECT_EQ(word(), 1u);
}

}  // namespace
}  // namespace sessiontest
