// Host memory as a host reaches it through the FPGA session slots, on
// simulated boards: blocks by name, the LLB information, target-0 requests,
// and one mapping per board that lives as long as its references.
#include <atomic>
#include <cerrno>
#include <cstring>
#include <thread>
#include <vector>

#include "sessionFixture.h"

namespace sessiontest {
namespace {

constexpr uint32_t kHmbWindow = 0x2000;
constexpr uint32_t kLlbPage = 0x2FFE;
constexpr uint32_t kLlbWindow = 0x2FFF;
constexpr uint32_t kGenericRequest = 0x40208310;
constexpr uint32_t kRestricted = 0x01000000;
// "frames" 4000 bytes and "flags" 128 bytes, one mebibyte of memory each.
constexpr uint64_t kFramesBytes = 4000;
constexpr uint64_t kFlagsBytes = 128;
constexpr uint64_t kMappedBytes = 0x200000;

cvbitfilegen::BitfileSpec hostMemorySpec(const std::string& signature = kSignatureA) {
  cvbitfilegen::BitfileSpec spec = sessionSpec("PXIe-4521K", signature);
  spec.targetSpecificData = true;
  spec.hostMemory.hmb = true;
  spec.hostMemory.blocks = {{"frames", 1000, 32}, {"flags", 16, 64}};
  spec.hostMemory.fixedBlocks = {{"dma0", 0x1000, std::nullopt}};
  spec.hostMemory.llb = true;
  spec.hostMemory.llbBlocks = {{"llb", 0x20000, 64}};
  return spec;
}

std::vector<cvsim::LoggedRequest> mapsOf(uint32_t index) {
  std::vector<cvsim::LoggedRequest> found;
  for (const cvsim::LoggedRequest& r : cvsim::requestLog())
    if (r.operation == cvsim::Operation::map && r.windowIndex == index) found.push_back(r);
  return found;
}

size_t unmapsAt(uint64_t address) {
  size_t count = 0;
  for (const cvsim::LoggedRequest& r : cvsim::requestLog())
    count += r.operation == cvsim::Operation::unmap && r.address == address;
  return count;
}

// One reference handed out by getMemoryBlock.
struct Block {
  int32_t code = 0;
  uint64_t size = 0;
  uint8_t* address = nullptr;
  void* owner = nullptr;
  cvzeru::FpgaReleaseFunction release = nullptr;

  void giveBack() {
    if (release) release(owner);
    release = nullptr;
  }
};

Block memoryBlock(cvzeru::IFpgaSession240& session, const char* name) {
  Block block;
  void* address = nullptr;
  Status status;
  session.getMemoryBlock(name, &block.size, &address, &block.owner, &block.release, &status);
  block.code = status.code;
  block.address = static_cast<uint8_t*>(address);
  return block;
}

int32_t requestCode(cvzeru::IFpgaSession240& session, uint32_t target, uint32_t operation, const void* input,
                    size_t inputSize, void* output, size_t outputSize) {
  Status status;
  session.handleRequest(target, operation, input, inputSize, output, outputSize, &status);
  return status.code;
}

class SessionHostMemory : public SessionOnBoards {
 protected:
  SessionPointer openHostMemory(uint32_t flags = 0) { return openedSession(sessionBitfile(hostMemorySpec()), flags); }
};

TEST_F(SessionHostMemory, BlocksByNameStayMappedWhileTheirOwnerRecordIsHeld) {
  SessionPointer session = openHostMemory();
  const std::vector<cvsim::LoggedRequest> maps = mapsOf(kHmbWindow);
  ASSERT_EQ(maps.size(), 1u) << "the opener's reference maps the memory";
  EXPECT_EQ(maps[0].length, kMappedBytes);
  EXPECT_EQ(cvsim::requestLog(kGenericRequest).size(), 1u) << "the fixed block reaches the kernel";

  Block frames = memoryBlock(*session, "frames");
  Block flags = memoryBlock(*session, "flags");
  ASSERT_EQ(frames.code, 0);
  ASSERT_EQ(flags.code, 0);
  EXPECT_EQ(frames.size, kFramesBytes);
  EXPECT_EQ(flags.size, kFlagsBytes);
  EXPECT_EQ(reinterpret_cast<uint64_t>(frames.address), maps[0].address);
  EXPECT_EQ(flags.address, frames.address + kFramesBytes);
  EXPECT_NE(frames.owner, flags.owner);

  const struct {
    const char* name;
    int32_t code;
  } refused[] = {{"dma0", -52005}, {"missing", -52006}, {nullptr, -52005}};
  for (const auto& c : refused) {
    Block block = memoryBlock(*session, c.name);
    EXPECT_EQ(block.code, c.code) << (c.name ? c.name : "null");
    EXPECT_EQ(block.release, nullptr);
  }

  flags.giveBack();
  session.reset();
  EXPECT_EQ(unmapsAt(maps[0].address), 0u) << "a block reference outlives the sessions";
  const uint8_t pattern[] = {0xC3, 0x5A, 0x0F};
  std::memcpy(frames.address + 100, pattern, sizeof pattern);
  const cvsim::WindowView view = cvsim::windowView(kBoard, cvsim::Interface::product, kHmbWindow);
  ASSERT_GE(view.length, kMappedBytes);
  EXPECT_EQ(std::memcmp(static_cast<uint8_t*>(view.address) + 100, pattern, sizeof pattern), 0)
      << "the block is the memory the board sees";
  frames.giveBack();
  EXPECT_EQ(unmapsAt(maps[0].address), 1u) << "the last reference unmaps";
}

TEST_F(SessionHostMemory, SessionsOfOneBoardShareOneMappingAndAClonePutsNothingBack) {
  SessionPointer opener = openHostMemory();
  const uint64_t mapped = mapsOf(kHmbWindow).at(0).address;
  Status status;
  SessionPointer clone = holdSession(opener->clone(&status));
  ASSERT_EQ(status.code, 0);
  Block fromClone = memoryBlock(*clone, "frames");
  ASSERT_EQ(fromClone.code, 0);
  fromClone.giveBack();
  clone.reset();
  EXPECT_EQ(unmapsAt(mapped), 0u) << "the clone held no reference of its own";

  SessionPointer second = openHostMemory();
  EXPECT_EQ(mapsOf(kHmbWindow).size(), 1u);
  EXPECT_EQ(cvsim::requestLog(kGenericRequest).size(), 1u) << "fixed blocks are programmed once per mapping";
  Block fromOpener = memoryBlock(*opener, "flags");
  Block fromSecond = memoryBlock(*second, "flags");
  EXPECT_EQ(fromOpener.address, fromSecond.address);
  fromOpener.giveBack();
  fromSecond.giveBack();
  opener.reset();
  EXPECT_EQ(unmapsAt(mapped), 0u);
  Block stillMapped = memoryBlock(*second, "frames");
  EXPECT_EQ(stillMapped.code, 0) << "still mapped for the second session";
  stillMapped.giveBack();
  second.reset();
  EXPECT_EQ(unmapsAt(mapped), 1u);
  EXPECT_EQ(cvsim::fpgaView(kBoard).kernelSessions, 0);
}

// Another image's host memory cannot be laid over the one in use.
TEST_F(SessionHostMemory, AnOpenWithAnotherHostMemoryIsRefusedWhileOneIsInUse) {
  SessionPointer first = openHostMemory();
  Block before = memoryBlock(*first, "flags");
  SessionPointer other = newSession();
  EXPECT_EQ(openCode(*other, sessionBitfile(hostMemorySpec(kSignatureB)), kAsText, kSignatureB), -61499);
  EXPECT_EQ(cvsim::fpgaView(kBoard).kernelSessions, 1) << "the refused open closed its kernel-side session";
  Block after = memoryBlock(*first, "flags");
  EXPECT_EQ(after.address, before.address);
  after.giveBack();
  before.giveBack();
}

// An image that ends up with nothing mapped, because its host memory has no
// usable block or its mapping failed, leaves the board free for another.
TEST_F(SessionHostMemory, AnImageWithNothingMappedHoldsTheBoardForNoOther) {
  cvbitfilegen::BitfileSpec unusable = hostMemorySpec(kSignatureB);
  unusable.hostMemory.blocks = {{"huge", 0x200000, 32}};  // 8 MiB, beyond what the memory takes
  const struct {
    const char* scenario;
    cvbitfilegen::BitfileSpec first;
    bool mappingFails;
  } cases[] = {{"no usable block", unusable, false}, {"failed mapping", hostMemorySpec(kSignatureB), true}};
  // Keeps the board's FPGA object, and with it the manager, across the opens.
  SessionPointer keeper = openedSession();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scenario);
    {
      if (c.mappingFails) cvsim::injectOperationErrno(cvsim::Operation::map, ENOMEM);
      SessionPointer first = newSession();
      EXPECT_EQ(openCode(*first, sessionBitfile(c.first), kAsText, kSignatureB) == 0, !c.mappingFails);
      cvsim::clearInjections();
    }
    SessionPointer next = openHostMemory();
    Block frames = memoryBlock(*next, "frames");
    EXPECT_EQ(frames.code, 0);
    frames.giveBack();
  }
}

// Sessions of one image open and close on two threads beside one without host
// memory; each open that succeeded finds its memory mapped, even when the
// other thread's close gave the last reference back while it opened.
TEST_F(SessionHostMemory, AnOpenBesideTheLastCloseFindsItsMemoryMapped) {
  SessionPointer keeper = openedSession();
  std::atomic<int> unmapped{0};
  auto openAndClose = [&] {
    for (int i = 0; i < 1000; ++i) {
      SessionPointer session = openHostMemory();
      Block frames = memoryBlock(*session, "frames");
      if (frames.code != 0) unmapped.fetch_add(1);
      frames.giveBack();
    }
  };
  std::thread other(openAndClose);
  openAndClose();
  other.join();
  EXPECT_EQ(unmapped.load(), 0);
}

TEST_F(SessionHostMemory, HmbInfoFillsItsEightOutParameters) {
  SessionPointer session = openHostMemory();
  uint64_t windowSize = 0, pageSize = 0;
  void* windowAddress = nullptr;
  void* pageAddress = nullptr;
  void* windowOwner = nullptr;
  void* pageOwner = nullptr;
  cvzeru::FpgaReleaseFunction windowRelease = nullptr;
  cvzeru::FpgaReleaseFunction pageRelease = nullptr;
  Status unknown;
  session->getHmbInfo("other", &windowSize, &pageSize, &windowAddress, &pageAddress, &windowOwner, &pageOwner,
                      &windowRelease, &pageRelease, &unknown);
  EXPECT_EQ(unknown.code, -52006);
  Status status;
  session->getHmbInfo("llb", &windowSize, &pageSize, &windowAddress, &pageAddress, &windowOwner, &pageOwner,
                      &windowRelease, &pageRelease, &status);
  ASSERT_EQ(status.code, 0);
  EXPECT_EQ(windowSize, 0x100000u);
  EXPECT_EQ(pageSize, 4096u);
  ASSERT_EQ(mapsOf(kLlbWindow).size(), 1u);
  ASSERT_EQ(mapsOf(kLlbPage).size(), 1u);
  EXPECT_EQ(reinterpret_cast<uint64_t>(windowAddress), mapsOf(kLlbWindow)[0].address);
  EXPECT_EQ(reinterpret_cast<uint64_t>(pageAddress), mapsOf(kLlbPage)[0].address);
  ASSERT_NE(windowOwner, nullptr);
  ASSERT_NE(pageOwner, nullptr);
  ASSERT_NE(windowRelease, nullptr);
  ASSERT_NE(pageRelease, nullptr);
  session.reset();
  windowRelease(windowOwner);
  pageRelease(pageOwner);
  EXPECT_EQ(unmapsAt(reinterpret_cast<uint64_t>(windowAddress)), 1u);
  EXPECT_EQ(unmapsAt(reinterpret_cast<uint64_t>(pageAddress)), 1u);
}

TEST_F(SessionHostMemory, TargetZeroRequestsGoToTheHostMemory) {
  SessionPointer session = openHostMemory();
  SessionPointer restricted = openHostMemory(kRestricted);
  Block frames = memoryBlock(*session, "frames");
  const char* framesName = "frames";
  const char* missingName = "missing";
  uint64_t answer[2] = {7, 7};

  const struct {
    cvzeru::IFpgaSession240* session;
    uint32_t operation;
    const char* const* name;
    size_t outputSize;
    int32_t code;
  } cases[] = {
      {session.get(), 2, &framesName, 16, 0},
      {session.get(), 2, &missingName, 16, -52006},
      {session.get(), 2, &framesName, 8, -52005},
      {session.get(), 9, &framesName, 16, -63193},
      {restricted.get(), 2, &framesName, 16, -63045},
      {restricted.get(), 4, nullptr, 16, -63045},
  };
  for (const auto& c : cases) {
    answer[0] = answer[1] = 7;
    EXPECT_EQ(requestCode(*c.session, 0, c.operation, c.name, c.name ? sizeof(char*) : 0, answer, c.outputSize),
              c.code)
        << "operation " << c.operation;
    if (c.code == 0) {
      EXPECT_EQ(answer[0], kFramesBytes);
      EXPECT_EQ(answer[1], reinterpret_cast<uint64_t>(frames.address));
    }
  }

  // A reference by request keeps the memory as a block does.
  uint64_t reference[2] = {};
  ASSERT_EQ(requestCode(*session, 0, 4, nullptr, 0, reference, sizeof reference), 0);
  frames.giveBack();
  session.reset();
  restricted.reset();
  const uint64_t mapped = mapsOf(kHmbWindow).at(0).address;
  EXPECT_EQ(unmapsAt(mapped), 0u);
  reinterpret_cast<cvzeru::FpgaReleaseFunction>(reference[1])(reinterpret_cast<void*>(reference[0]));
  EXPECT_EQ(unmapsAt(mapped), 1u);
}

TEST_F(SessionHostMemory, ABitfileWithoutHostMemoryMapsNothing) {
  cvbitfilegen::BitfileSpec llbOnly = sessionSpec();
  llbOnly.targetSpecificData = true;
  llbOnly.hostMemory.llb = true;
  llbOnly.hostMemory.llbBlocks = {{"llb", 0x20000, 64}};
  for (const cvbitfilegen::BitfileSpec& spec : {sessionSpec(), llbOnly}) {
    cvsim::clearRequestLog();
    SessionPointer session = openedSession(sessionBitfile(spec));
    EXPECT_TRUE(mapsOf(kHmbWindow).empty());
    EXPECT_EQ(memoryBlock(*session, "frames").code, -61499);
    const char* name = "frames";
    uint64_t answer[2] = {};
    EXPECT_EQ(requestCode(*session, 0, 2, &name, sizeof name, answer, sizeof answer), -61499);
    EXPECT_EQ(requestCode(*session, 0, 9, nullptr, 0, nullptr, 0), -63193);
    uint64_t words[2] = {};
    void* pointers[6] = {};
    Status status;
    session->getHmbInfo("llb", &words[0], &words[1], &pointers[0], &pointers[1], &pointers[2], &pointers[3],
                        &pointers[4], &pointers[5], &status);
    EXPECT_EQ(status.code, spec.hostMemory.llb ? 0 : -52006);
    if (status.code == 0) {
      reinterpret_cast<cvzeru::FpgaReleaseFunction>(pointers[4])(pointers[2]);
      reinterpret_cast<cvzeru::FpgaReleaseFunction>(pointers[5])(pointers[3]);
    }
  }
}

// Block references of two sessions on their own threads while a third
// downloads: the reader lock, then the manager's mutex, on every path.
TEST_F(SessionHostMemory, ReferencesFromSeveralThreadsAgainstADownload) {
  SessionPointer first = openHostMemory();
  SessionPointer second = openHostMemory();
  std::atomic<bool> failed{false};
  auto takeAndGiveBack = [&](cvzeru::IFpgaSession240& session) {
    for (int i = 0; i < 200 && !failed.load(); ++i) {
      Block block = memoryBlock(session, "frames");
      if (block.code != 0) {
        failed.store(true);
        return;
      }
      block.address[i % kFramesBytes] = static_cast<uint8_t>(i);
      block.giveBack();
    }
  };
  std::thread a([&] { takeAndGiveBack(*first); });
  std::thread b([&] { takeAndGiveBack(*second); });
  for (int i = 0; i < 5; ++i) {
    bool downloadFailed = true;
    Status status;
    first->download(&downloadFailed, &status);
    EXPECT_EQ(status.code, 0);
  }
  a.join();
  b.join();
  EXPECT_FALSE(failed.load());
  const uint64_t mapped = mapsOf(kHmbWindow).at(0).address;
  first.reset();
  second.reset();
  EXPECT_EQ(mapsOf(kHmbWindow).size(), 1u);
  EXPECT_EQ(unmapsAt(mapped), 1u);
}

}  // namespace
}  // namespace sessiontest
