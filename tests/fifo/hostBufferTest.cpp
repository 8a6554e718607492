// Mirrored and plain host buffers, their NUMA placement and the node query.
#include <dirent.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "errors/exception.h"
#include "fifo/childWithFilter.h"
#include "halvex/user/fifo/highestNumaNode.h"
#include "halvex/user/fifo/hostBuffer.h"
#include "halvex/user/fifo/mirroredMapping.h"
#include "halvex/user/fifo/numaBinding.h"
#include "halvex/user/fifo/pageAlignedAllocation.h"
#include "halvex/user/fifo/pageSize.h"

namespace cvzeru {
namespace {

// Returns -1 when the directory cannot be opened, which differs from an empty match. An empty
// prefix matches every entry.
int countEntries(const char* directory, const char* prefix) {
  DIR* stream = opendir(directory);
  if (stream == nullptr) return -1;
  int count = 0;
  while (const dirent* entry = readdir(stream)) {
    if (std::strncmp(entry->d_name, prefix, std::strlen(prefix)) == 0) ++count;
  }
  closedir(stream);
  return count;
}

// The count includes the dot entries and the descriptor of the directory stream itself. That
// surplus is the same in each call, so only differences between two counts mean anything.
int openDescriptors() { return countEntries("/proc/self/fd", ""); }

// Turns a thrown library error into its code so tests can compare it; 0 means nothing was thrown.
// Exceptions of other types pass through.
int32_t codeOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const cverr::ExceptionBase& exception) {
    return exception.code();
  }
  return 0;
}

// Every byte past the end reads back as the byte at the same offset from the start, both ways.
bool mirrorHolds(const MirroredMapping& mapping) {
  // Volatile makes each access reach memory. Otherwise the compiler may treat the two indexes as
  // separate bytes and settle the comparison without a load.
  auto* bytes = static_cast<volatile uint8_t*>(mapping.base);
  for (uint64_t i = 0; i < mapping.mirrorLength; ++i) {
    bytes[mapping.length + i] = static_cast<uint8_t>(i * 7 + 1);
    if (bytes[i] != static_cast<uint8_t>(i * 7 + 1)) return false;
    // The two patterns differ at every index, since 7i + 1 and 3i + 2 are never equal modulo 256.
    // At i = 0 the values are 1 and 2, so a value left from the first write cannot pass the second
    // check.
    bytes[i] = static_cast<uint8_t>(i * 3 + 2);
    if (bytes[mapping.length + i] != static_cast<uint8_t>(i * 3 + 2)) return false;
  }
  return true;
}

const uint64_t kPage = getPageSize();

TEST(MirroredMapping, OnePageMirroredByOnePage) {
  const int descriptorsBefore = openDescriptors();
  {
    MirroredMapping mapping(kPage, kPage, -1);
    EXPECT_EQ(static_cast<uint8_t*>(mapping.mirror), static_cast<uint8_t*>(mapping.base) + kPage);
    static_cast<uint8_t*>(mapping.base)[0] = 0x5A;
    EXPECT_EQ(static_cast<uint8_t*>(mapping.base)[kPage], 0x5A);
    EXPECT_TRUE(mirrorHolds(mapping));
    // The descriptor behind the mapping is closed by the time construction ends; the mapped pages
    // stay usable without it. The check after the block shows that destruction leaves none open
    // either.
    EXPECT_EQ(openDescriptors(), descriptorsBefore);
  }
  EXPECT_EQ(openDescriptors(), descriptorsBefore);
}

// The buffer length must be whole pages, but the mirror length need not be, and it is kept as
// given, not rounded up.
TEST(MirroredMapping, PartialMirrorCoversOnlyItsLength) {
  MirroredMapping mapping(4 * kPage, kPage + 100, -1);
  EXPECT_EQ(mapping.length, 4 * kPage);
  EXPECT_EQ(mapping.mirrorLength, kPage + 100);
  EXPECT_TRUE(mirrorHolds(mapping));
}

TEST(MirroredMapping, FullMirrorShowsTheBufferTwice) {
  MirroredMapping mapping(2 * kPage, 2 * kPage, -1);
  auto* bytes = static_cast<uint8_t*>(mapping.base);
  // Mixing in the higher bits makes pages differ: with pages of 4096 bytes, byte 0 holds 0 and
  // byte 4096 holds 16. A mirror that showed the wrong page would not compare equal.
  for (uint64_t i = 0; i < 2 * kPage; ++i) bytes[i] = static_cast<uint8_t>(i ^ (i >> 8));
  EXPECT_EQ(std::memcmp(bytes, bytes + 2 * kPage, 2 * kPage), 0);
}

struct BadGeometry {
  uint64_t length;
  uint64_t mirrorLength;
};

class MirroredMappingGeometry : public testing::TestWithParam<BadGeometry> {};

TEST_P(MirroredMappingGeometry, RefusedBeforeAnyFileIsMade) {
  const int descriptorsBefore = openDescriptors();
  const BadGeometry geometry = GetParam();
  EXPECT_EQ(codeOf([&] { MirroredMapping mapping(geometry.length, geometry.mirrorLength, -1); }), -52005);
  EXPECT_EQ(openDescriptors(), descriptorsBefore);
}

// In order: a length that is not whole pages, one shorter than a page, a mirror longer than its
// buffer, and an empty buffer.
INSTANTIATE_TEST_SUITE_P(Cases, MirroredMappingGeometry,
                         testing::Values(BadGeometry{kPage + 1, 1}, BadGeometry{kPage / 2, 1},
                                         BadGeometry{kPage, kPage + 1}, BadGeometry{0, 0}));

// The missing system call is simulated in a child process, so the rest of the tests keep the real
// one. The child's return value tells which check failed, and 0 means all held. ENOSYS alone leads
// to the temporary file, whose name must be gone from the directory while the mapping is still in
// use.
TEST(MirroredMapping, WithoutMemoryFilesUsesAnUnlinkedTemporaryFile) {
  const int code = fifotest::runInChildWithFailingCall(SYS_memfd_create, ENOSYS, [] {
    const int filesBefore = countEntries("/tmp", "mirrorAllocation");
    const int descriptorsBefore = openDescriptors();
    MirroredMapping mapping(2 * kPage, kPage, -1);
    if (!mirrorHolds(mapping)) return 1;
    if (countEntries("/tmp", "mirrorAllocation") != filesBefore) return 2;
    if (openDescriptors() != descriptorsBefore) return 3;
    return 0;
  });
  EXPECT_EQ(code, 0);
}

// EMFILE means the call exists but failed, so there is no fallback: the constructor throws and no
// temporary file appears.
TEST(MirroredMapping, OtherMemoryFileFailuresAreInternalErrors) {
  const int code = fifotest::runInChildWithFailingCall(SYS_memfd_create, EMFILE, [] {
    const int filesBefore = countEntries("/tmp", "mirrorAllocation");
    if (codeOf([] { MirroredMapping mapping(kPage, kPage, -1); }) != -52003) return 1;
    return countEntries("/tmp", "mirrorAllocation") == filesBefore ? 0 : 2;
  });
  EXPECT_EQ(code, 0);
}

// Placement fails inside the constructor. The destructor of an object that was never completed
// does not run, so the constructor has to give back what it had opened.
TEST(MirroredMapping, FailedPlacementLeavesNothingBehind) {
  const int code = fifotest::runInChildWithFailingCall(SYS_mbind, EPERM, [] {
    const int descriptorsBefore = openDescriptors();
    if (codeOf([] { MirroredMapping mapping(kPage, kPage, 0); }) != -52003) return 1;
    return openDescriptors() == descriptorsBefore ? 0 : 2;
  });
  EXPECT_EQ(code, 0);
}

// A node selects word node / 64 and bit node % 64. Node 64 is therefore bit 0 of word 1, with a
// maxNode of 66, which is the node plus 2.
TEST(NumaNodeMask, OnlyTheNodesBitAndALengthThatReachesIt) {
  struct Case {
    int32_t node;
    uint32_t word;
    uint64_t bits;
    uint64_t maxNode;
  };
  for (const Case& c : {Case{0, 0, 1, 2}, Case{1, 0, 2, 3}, Case{63, 0, uint64_t{1} << 63, 65},
                        Case{64, 1, 1, 66}, Case{1023, 15, uint64_t{1} << 63, 1025}}) {
    SCOPED_TRACE(c.node);
    NumaNodeMask mask;
    ASSERT_TRUE(makeNumaNodeMask(c.node, mask));
    // Checks all words, so a stray bit that would allow a second node is found too.
    for (uint32_t w = 0; w < NumaNodeMask::kWords; ++w) EXPECT_EQ(mask.words[w], w == c.word ? c.bits : 0u);
    EXPECT_EQ(mask.maxNode, c.maxNode);
    // The kernel reads maxNode - 1 bits: the node's bit is among them.
    EXPECT_GT(mask.maxNode - 1, static_cast<uint64_t>(c.node));
  }
  NumaNodeMask mask;
  // Valid nodes run from 0 up to, but not including, kMaxNodes; -1, which elsewhere asks for no
  // placement, has no mask.
  EXPECT_FALSE(makeNumaNodeMask(-1, mask));
  EXPECT_FALSE(makeNumaNodeMask(NumaNodeMask::kMaxNodes, mask));
}

TEST(NumaBinding, BindsToAnExistingNode) {
  // Allocated with node -1 so that the binding below is the only placement request. The block is
  // returned with free, not delete.
  void* block = allocatePageAligned(2 * kPage, -1);
  EXPECT_EQ(codeOf([&] { bindToNumaNode(block, 2 * kPage, 0); }), 0);
  free(block);
}

// With mbind set to fail, success for node -1 shows that neither the mirrored nor the plain path
// calls it. ENOSYS, in contrast, is accepted even for a real node number, so buffers still work on
// a kernel without NUMA support, only without placement.
TEST(NumaBinding, AnyNodeMakesNoCallAndAMissingNumaKernelIsAccepted) {
  EXPECT_EQ(fifotest::runInChildWithFailingCall(SYS_mbind, EPERM, [] {
              HostBuffer buffer;
              if (codeOf([&] { buffer.allocate(kPage, kPage, -1); }) != 0) return 1;
              if (codeOf([&] { buffer.allocate(kPage, 0, -1); }) != 0) return 2;
              // The call is made for a real node: its failure shows.
              return codeOf([&] { buffer.allocate(kPage, 0, 0); }) == -52003 ? 0 : 3;
            }),
            0);
  EXPECT_EQ(fifotest::runInChildWithFailingCall(SYS_mbind, ENOSYS, [] {
              HostBuffer buffer;
              if (codeOf([&] { buffer.allocate(kPage, kPage, 5); }) != 0) return 1;
              return codeOf([&] { buffer.allocate(kPage, 0, 5); }) == 0 ? 0 : 2;
            }),
            0);
}

// A mirror length of 0 selects the plain block. Filling all three pages shows that the memory is
// writable to its end.
TEST(HostBuffer, PlainBlockIsPageAligned) {
  HostBuffer buffer;
  EXPECT_FALSE(buffer.holdsMemory());
  buffer.allocate(3 * kPage, 0, -1);
  ASSERT_NE(buffer.plain, nullptr);
  EXPECT_EQ(buffer.mapping, nullptr);
  EXPECT_EQ(buffer.getAddress(), buffer.plain);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(buffer.plain) % kPage, 0u);
  std::memset(buffer.plain, 0xA5, 3 * kPage);
}

// At most one of the two kinds of memory is held, and getAddress follows whichever it is.
// Allocating again drops the former one, so addresses taken earlier are no longer valid. Releasing
// twice is allowed.
TEST(HostBuffer, ReallocationReplacesTheMirroredMapping) {
  HostBuffer buffer;
  buffer.allocate(kPage, kPage, -1);
  ASSERT_NE(buffer.mapping, nullptr);
  EXPECT_EQ(buffer.plain, nullptr);
  EXPECT_EQ(buffer.getAddress(), buffer.mapping->base);
  buffer.allocate(kPage, 0, -1);
  EXPECT_EQ(buffer.mapping, nullptr);
  EXPECT_NE(buffer.plain, nullptr);
  buffer.release();
  buffer.release();
  EXPECT_FALSE(buffer.holdsMemory());
}

// The earlier plain block is gone as well after the failure, so a caller cannot fall back on its
// old address.
TEST(HostBuffer, FailedAllocationHoldsNothing) {
  HostBuffer buffer;
  buffer.allocate(kPage, 0, -1);
  EXPECT_EQ(codeOf([&] { buffer.allocate(kPage, 2 * kPage, -1); }), -52005);
  EXPECT_FALSE(buffer.holdsMemory());
}

class NodeDirectory : public testing::Test {
 protected:
  void SetUp() override {
    // A writable array is needed because mkdtemp replaces the X characters in place.
    char path[] = "/tmp/numaNodesXXXXXX";
    ASSERT_NE(mkdtemp(path), nullptr);
    directory = path;
  }
  void TearDown() override {
    // The entries go first, since rmdir removes only empty directories.
    for (const std::string& name : made) rmdir((directory + "/" + name).c_str());
    rmdir(directory.c_str());
  }
  void add(const std::string& name) {
    ASSERT_EQ(mkdir((directory + "/" + name).c_str(), 0700), 0);
    // Reached only if mkdir succeeded, so teardown removes just what was made.
    made.push_back(name);
  }

  std::string directory;
  std::vector<std::string> made;
};

// Only "node" followed by a number counts; "nodeX" and bare "node" are passed over. With no match
// the answer is -1. For "node12" the whole number must be read, as its first digit alone would
// give 1.
TEST_F(NodeDirectory, HighestNodeAmongNodeEntries) {
  EXPECT_EQ(getHighestNumaNodeIn(directory.c_str()), -1);
  for (const char* name : {"node0", "node1", "online", "nodeX", "node", "has_cpu"}) add(name);
  EXPECT_EQ(getHighestNumaNodeIn(directory.c_str()), 1);
  add("node12");
  EXPECT_EQ(getHighestNumaNodeIn(directory.c_str()), 12);
}

TEST_F(NodeDirectory, MissingDirectoryAnswersNoNode) {
  EXPECT_EQ(getHighestNumaNodeIn((directory + "/absent").c_str()), -1);
  // This path exists but is a regular file, so it cannot be opened as a directory and gives the
  // same answer as a missing one.
  EXPECT_EQ(getHighestNumaNodeIn("/proc/self/status"), -1);
}

TEST(HighestNumaNode, MachineWithANodeDirectory) {
  struct stat info;
  // Some kernels and containers have no such directory, and there -1 would be a correct answer, so
  // the test is skipped.
  if (stat(kNumaNodeDirectory, &info) != 0) GTEST_SKIP() << "no node directory on this machine";
  EXPECT_GE(getHighestNumaNode(), 0);
}

}  // namespace
}  // namespace cvzeru
