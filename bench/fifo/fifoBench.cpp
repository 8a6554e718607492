// Streaming through DMA FIFOs on simulated boards whose engine runs in
// counter-only mode (an endless source and sink that copies nothing), so the
// measured cost is the host's own: the copy in or out of the ring, the kernel
// requests, the bookkeeping. Two layers: the FIFO object alone (board 1), and
// the FPGA session's slots as a host calls them (board 0, sessionCases.cpp).
// Each case is compared with memcpy of the same block at the FIFO's own ring
// in the same run, and counts kernel requests and allocations per call; the
// goals are printed beside the figures at the end.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "allocationCounter.h"
#include "cvbremo/quarks/sync/tMutex.h"
#include "cvsim/control.h"
#include "cvsim/dma.h"
#include "cvsim/sandbox.h"
#include "errors/exception.h"
#include "fifoGoals.h"
#include "halvex/shared/rwlock/ReaderWriterLock.h"
#include "halvex/user/bitfile/namedFifo.h"
#include "halvex/user/fifo/dmaFifoFactory.h"
#include "halvex/user/fifo/fifoAttributes.h"
#include "objects/codegen/cvmalenoostrau/AutoOpenCloseInterfaceProxy.h"
#include "objects/codegen/cvmalenoostrau/tInterfaceProxy_cvmalenoostra.h"
#include "streamMeasure.h"

namespace fifobench {
namespace {

using ProductProxy = cvzeru::AutoOpenCloseInterfaceProxy<nCVMALENOOSTRAU_24_0::tInterfaceProxy_cvmalenoostra>;
using FifoProxy = nCVMALENOOSTRAU_24_0::iInterfaceProxy_halvex_fifo;

constexpr const char* kBoard = "board1";
constexpr uint64_t kOwner = 0xBE7C4;

struct Board {
  std::shared_ptr<ProductProxy> product =
      std::make_shared<ProductProxy>("/dev/cv/board1\\cvmalenoostrak_cvmalenoostra\\0");
  std::shared_ptr<FifoProxy> fifoProxy{product, static_cast<FifoProxy*>(product.get())};
  cvzeru::FifoFactory factory{fifoProxy};
};

Board& board() {
  static Board instance;
  return instance;
}

// A started FIFO of element type T whose mirrored ring holds ringBytes.
template <class TypeT>
std::unique_ptr<cvzeru::IFifo> startedFifo(bool readSide, uint64_t ringBytes) {
  const TypeT type;
  const uint32_t number = readSide ? 0 : 1;
  cvsim::resetFifos(kBoard);
  cvsim::setFifoDirection(kBoard, number,
                          readSide ? cvsim::FifoDirection::targetToHost : cvsim::FifoDirection::hostToTarget);
  cvsim::setFifoCounterOnly(kBoard, number, true);
  cvzeru::FifoInfo info(
      cvzeru::FifoDescriptor(readSide ? cvzeru::kFifoTransferTargetToHost : cvzeru::kFifoTransferHostToTarget, type),
      number, 1000, true);
  auto fifo = board().factory.createFifo(cvzeru::NamedFifo(info, "bench", ""), kOwner, 0xFFFFFFFF, 0);
  fifo->configure(ringBytes / type.sizeInBytes, nullptr, 0);
  fifo->start(0);
  return fifo;
}

// The ring of a started FIFO, or null when it is not mirrored over its length.
uint8_t* mirroredRing(cvzeru::IFifo& fifo) {
  uint64_t depth = 0, mirror = 0;
  void* buffer = nullptr;
  fifo.getProperty(cvzeru::kFifoAttributeDepth, depth);
  fifo.getProperty(cvzeru::kFifoAttributeMirrorElements, mirror);
  fifo.getProperty(cvzeru::kFifoAttributeBuffer, buffer);
  return mirror >= depth ? static_cast<uint8_t*>(buffer) : nullptr;
}

template <class TypeT>
void BM_ObjectStream(benchmark::State& state, bool readSide, const char* typeName) {
  const TypeT type;
  const uint64_t blockBytes = static_cast<uint64_t>(state.range(0));
  const uint64_t count = blockBytes / type.sizeInBytes;
  const uint64_t ringBytes = ringFor(blockBytes);
  auto fifo = startedFifo<TypeT>(readSide, ringBytes);
  std::vector<uint8_t> block(blockBytes, 0x5A);
  const Stream stream{kBoard, readSide ? 0u : 1u, mirroredRing(*fifo), ringBytes, block.data(), blockBytes,
                      !readSide};
  if (!stream.ring) return state.SkipWithError("the ring is not mirrored over its length");
  bool timedOut = false;
  measureStream(state, stream, {"object", readSide ? "read" : "write", typeName}, [&] {
    if (readSide) {
      fifo->read(type, block.data(), count, 1000, &timedOut, nullptr, 0);
    } else {
      fifo->write(type, block.data(), count, 1000, &timedOut, nullptr, 0);
    }
    return !timedOut;
  });
}

#define FIFO_OBJECT_BENCHES(TypeT, name)                                                              \
  void BM_ObjectRead##name(benchmark::State& state) { BM_ObjectStream<TypeT>(state, true, #name); }   \
  void BM_ObjectWrite##name(benchmark::State& state) { BM_ObjectStream<TypeT>(state, false, #name); } \
  BENCHMARK(BM_ObjectRead##name)->Apply(goalBlocks);                                                  \
  BENCHMARK(BM_ObjectWrite##name)->Apply(goalBlocks);
FIFO_OBJECT_BENCHES(cvzeru::U8Type, U8)
FIFO_OBJECT_BENCHES(cvzeru::U16Type, U16)
FIFO_OBJECT_BENCHES(cvzeru::U32Type, U32)
FIFO_OBJECT_BENCHES(cvzeru::U64Type, U64)
#undef FIFO_OBJECT_BENCHES

// Acquire in place and release: no copy, so the cost should not grow with the block.
void BM_AcquireRelease(benchmark::State& state) {
  const cvzeru::U32Type type;
  const uint64_t count = static_cast<uint64_t>(state.range(0)) / type.sizeInBytes;
  auto fifo = startedFifo<cvzeru::U32Type>(true, kSmallRingBytes);
  void* elements = nullptr;
  bool timedOut = false;
  uint64_t acquired = 0;
  const cvsim::FifoState before = cvsim::fifoState(kBoard, 0);
  const uint64_t allocationsBefore = allocationCount();
  for (auto _ : state) {
    fifo->acquireForRead(type, &elements, count, 1000, &timedOut, &acquired, nullptr, 0);
    benchmark::DoNotOptimize(elements);
    fifo->releaseElements(acquired);
  }
  const uint64_t allocations = allocationCount() - allocationsBefore;
  const cvsim::FifoState after = cvsim::fifoState(kBoard, 0);
  if (timedOut || acquired != count) state.SkipWithError("short acquisition");
  const auto calls = static_cast<double>(state.iterations());
  state.counters["waitsPerCall"] = static_cast<double>(after.waitRequests - before.waitRequests) / calls;
  state.counters["releasesPerCall"] = static_cast<double>(after.releaseRequests - before.releaseRequests) / calls;
  state.counters["allocsPerCall"] = static_cast<double>(allocations) / calls;
}
BENCHMARK(BM_AcquireRelease)->Arg(64 * kKiB)->Arg(static_cast<int64_t>(kMiB))->Arg(static_cast<int64_t>(kSmallRingBytes));

// The kernel request every copy makes once, alone: the floor of the per-call cost.
void BM_ReleaseRequestAlone(benchmark::State& state) {
  auto fifo = startedFifo<cvzeru::U32Type>(true, kSmallRingBytes);
  for (auto _ : state) {
    nCVBREMOS100::tStatus status(nCVBREMOS100::tStatus::kShortFormSize);
    board().fifoProxy->releaseBytes(kOwner, 0, 0, &status);
    benchmark::DoNotOptimize(status.code);
  }
}
BENCHMARK(BM_ReleaseRequestAlone);

// What a copy call cannot do without, alone, in the same stream: the copy at
// the ring's position inside a lock of the FIFO's kind, with one release
// request; for a session call, also inside the board's reader lock. Its ratio
// to memcpy is the most a copy call can reach here.
void BM_PrescribedWork(benchmark::State& state, bool readSide, bool session) {
  const uint64_t blockBytes = static_cast<uint64_t>(state.range(0));
  const uint32_t number = readSide ? 0 : 1;
  auto fifo = startedFifo<cvzeru::U32Type>(readSide, kSmallRingBytes);
  std::vector<uint8_t> block(blockBytes, 0x5A);
  const Stream stream{kBoard, number, mirroredRing(*fifo), kSmallRingBytes, block.data(), blockBytes, !readSide};
  if (!stream.ring) return state.SkipWithError("the ring is not mirrored over its length");
  // Both on the heap, as the FIFO's and the board's are.
  cverr::ThrowingTStatus made;
  auto fifoMutex = std::make_unique<nCVMALENOOSTRAU_24_0::nCVBREMO000::tMutex>(made);
  auto boardLock = std::make_unique<cvzeru::ReaderWriterLock>(made);
  // Steps with the harness: one block per call from the ring's start, so the
  // copy lands where a FIFO's would.
  uint64_t offset = 0;
  measureStream(state, stream, {session ? "session" : "object", readSide ? "read" : "write", kPrescribedWork}, [&] {
    if (session) boardLock->lockRead();
    fifoMutex->lock();
    if (readSide) {
      std::memcpy(stream.block, stream.ring + offset, blockBytes);
    } else {
      std::memcpy(stream.ring + offset, stream.block, blockBytes);
    }
    nCVBREMOS100::tStatus status(nCVBREMOS100::tStatus::kShortFormSize);
    board().product->releaseBytes(kOwner, number, 0, &status);
    fifoMutex->unlock();
    if (session) boardLock->unlockRead();
    offset = (offset + blockBytes) % kSmallRingBytes;
    return !status.isFail();
  });
}
BENCHMARK_CAPTURE(BM_PrescribedWork, ObjectRead, true, false)->Arg(64 * kKiB)->UseManualTime();
BENCHMARK_CAPTURE(BM_PrescribedWork, ObjectWrite, false, false)->Arg(64 * kKiB)->UseManualTime();
BENCHMARK_CAPTURE(BM_PrescribedWork, SessionRead, true, true)->Arg(64 * kKiB)->UseManualTime();
BENCHMARK_CAPTURE(BM_PrescribedWork, SessionWrite, false, true)->Arg(64 * kKiB)->UseManualTime();

}  // namespace
}  // namespace fifobench

int main(int argc, char** argv) {
  // The session cases load the plugin's stand-in libraries.
  cvsim::ensureStandinLibraryPath(argc, argv);
  // Before any thread: the sandbox needs a single-threaded process.
  cvsim::SandboxOptions options;
  options.boards = cvsim::defaultBoards(2);
  cvsim::enterSandbox(options);
  // The real driver keeps no log, and nothing here reads it: without it a
  // request leaves the caches to the data being moved.
  cvsim::setRequestLogCapacity(0);
  {
    // The allocation counts below mean something only if allocations are seen.
    const uint64_t before = allocationCount();
    std::vector<char> probe(4096);
    benchmark::DoNotOptimize(probe.data());
    if (allocationCount() == before) {
      std::fprintf(stderr, "bench_fifo: allocations are not counted\n");
      return 1;
    }
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  fifobench::printGoals();
  return 0;
}
