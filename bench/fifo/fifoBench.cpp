// Streaming through a DMA FIFO object on a simulated board whose engine runs
// in counter-only mode (an endless source and sink that copies nothing), so
// the measured cost is the host's own: the copy in or out of the ring, the
// kernel requests, the bookkeeping. Each case is compared with memcpy of the
// same bytes at the same ring positions in the same run, and counts the
// kernel requests and allocations per call.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "allocationCounter.h"
#include "cvsim/dma.h"
#include "cvsim/sandbox.h"
#include "halvex/user/bitfile/namedFifo.h"
#include "halvex/user/fifo/dmaFifoFactory.h"
#include "halvex/user/fifo/fifoAttributes.h"
#include "halvex/user/fifo/mirroredMapping.h"
#include "objects/codegen/cvmalenoostrau/AutoOpenCloseInterfaceProxy.h"
#include "objects/codegen/cvmalenoostrau/tInterfaceProxy_cvmalenoostra.h"


namespace {

using ProductProxy = cvzeru::AutoOpenCloseInterfaceProxy<nCVMALENOOSTRAU_24_0::tInterfaceProxy_cvmalenoostra>;
using FifoProxy = nCVMALENOOSTRAU_24_0::iInterfaceProxy_halvex_fifo;

constexpr const char* kBoard = "board0";
constexpr uint64_t kRingBytes = uint64_t{4} << 20;
constexpr uint64_t kOwner = 0xBE7C4;

struct Board {
  std::shared_ptr<ProductProxy> product =
      std::make_shared<ProductProxy>("/dev/cv/board0\\cvmalenoostrak_cvmalenoostra\\0");
  cvzeru::FifoFactory factory{std::shared_ptr<FifoProxy>(product, static_cast<FifoProxy*>(product.get()))};
};

Board& board() {
  static Board instance;
  return instance;
}

// A started FIFO of element type T with a ring of kRingBytes, mirrored.
template <class TypeT>
std::unique_ptr<cvzeru::IFifo> startedFifo(bool readSide) {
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
  fifo->configure(kRingBytes / type.sizeInBytes, nullptr, 0);
  fifo->start(0);
  return fifo;
}

struct Requests {
  uint64_t waits;
  uint64_t releases;
};

Requests requestsOf(uint32_t fifo) {
  const cvsim::FifoState state = cvsim::fifoState(kBoard, fifo);
  return {state.waitRequests, state.releaseRequests};
}

// The natural limit: memcpy of the same bytes at the same ring offsets, in a
// mirrored ring of its own (the same kind of memory as the FIFO's), timed
// call by call alternately with the FIFO so that both meet the same cache and
// machine conditions.
class MemcpyTwin {
 public:
  MemcpyTwin(uint64_t ringBytes, uint64_t blockBytes, bool intoRing)
      : ring(ringBytes, ringBytes, -1), ringBytes(ringBytes), blockBytes(blockBytes), intoRing(intoRing) {
    std::memset(ring.base, 0x3C, ringBytes);
  }

  double copyOnce(uint8_t* block) {
    uint8_t* at = static_cast<uint8_t*>(ring.base) + offset;
    const auto start = std::chrono::steady_clock::now();
    if (intoRing) {
      std::memcpy(at, block, blockBytes);
    } else {
      std::memcpy(block, at, blockBytes);
    }
    benchmark::ClobberMemory();
    const auto end = std::chrono::steady_clock::now();
    offset = (offset + blockBytes) % ringBytes;  // the mirror keeps every block contiguous
    return std::chrono::duration<double>(end - start).count();
  }

 private:
  cvzeru::MirroredMapping ring;
  uint64_t ringBytes;
  uint64_t blockBytes;
  bool intoRing;
  uint64_t offset = 0;
};

void report(benchmark::State& state, double fifoSeconds, double copySeconds, Requests before, Requests after,
            uint64_t allocations, uint64_t blockBytes) {
  const auto calls = static_cast<double>(state.iterations());
  state.counters["vsMemcpy"] = fifoSeconds > 0 ? copySeconds / fifoSeconds : 0;
  state.counters["waitsPerCall"] = static_cast<double>(after.waits - before.waits) / calls;
  state.counters["releasesPerCall"] = static_cast<double>(after.releases - before.releases) / calls;
  state.counters["allocsPerCall"] = static_cast<double>(allocations) / calls;
  state.SetBytesProcessed(static_cast<int64_t>(blockBytes) * state.iterations());
}

template <class TypeT>
void BM_Copy(benchmark::State& state, bool readSide) {
  const TypeT type;
  const uint64_t count = static_cast<uint64_t>(state.range(0));
  const uint64_t blockBytes = count * type.sizeInBytes;
  auto fifo = startedFifo<TypeT>(readSide);
  const uint32_t number = readSide ? 0 : 1;
  std::vector<uint8_t> block(blockBytes, 0x5A);
  bool timedOut = false;
  // One round of the ring first, so nothing below is a first time.
  for (uint64_t done = 0; done < kRingBytes; done += blockBytes) {
    if (readSide) {
      fifo->read(type, block.data(), count, 1000, &timedOut, nullptr, 0);
    } else {
      fifo->write(type, block.data(), count, 1000, &timedOut, nullptr, 0);
    }
  }
  MemcpyTwin twin(kRingBytes, blockBytes, !readSide);
  std::vector<uint8_t> twinBlock(blockBytes, 0x5A);
  double fifoSeconds = 0, copySeconds = 0;
  uint64_t allocations = 0;
  const Requests before = requestsOf(number);
  for (auto _ : state) {
    const uint64_t allocationsBefore = allocationCount();
    const auto start = std::chrono::steady_clock::now();
    if (readSide) {
      fifo->read(type, block.data(), count, 1000, &timedOut, nullptr, 0);
    } else {
      fifo->write(type, block.data(), count, 1000, &timedOut, nullptr, 0);
    }
    benchmark::ClobberMemory();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.SetIterationTime(seconds);
    fifoSeconds += seconds;
    allocations += allocationCount() - allocationsBefore;
    copySeconds += twin.copyOnce(twinBlock.data());
  }
  const Requests after = requestsOf(number);
  if (timedOut) state.SkipWithError("the engine timed out");
  report(state, fifoSeconds, copySeconds, before, after, allocations, blockBytes);
}

template <class TypeT>
void BM_Read(benchmark::State& state) {
  BM_Copy<TypeT>(state, true);
}
template <class TypeT>
void BM_Write(benchmark::State& state) {
  BM_Copy<TypeT>(state, false);
}

// Acquire in place and release: no copy, so the cost should not grow with the block.
template <class TypeT>
void BM_AcquireRelease(benchmark::State& state) {
  const TypeT type;
  const uint64_t count = static_cast<uint64_t>(state.range(0));
  auto fifo = startedFifo<TypeT>(true);
  void* elements = nullptr;
  bool timedOut = false;
  uint64_t acquired = 0;
  const Requests before = requestsOf(0);
  const uint64_t allocationsBefore = allocationCount();
  for (auto _ : state) {
    fifo->acquireForRead(type, &elements, count, 1000, &timedOut, &acquired, nullptr, 0);
    benchmark::DoNotOptimize(elements);
    fifo->releaseElements(acquired);
  }
  const uint64_t allocations = allocationCount() - allocationsBefore;
  if (timedOut || acquired != count) state.SkipWithError("short acquisition");
  report(state, 0, 0, before, requestsOf(0), allocations, count * type.sizeInBytes);
  state.counters.erase("vsMemcpy");
}

// The kernel request every copy makes once, alone: the floor of the per-call cost.
void BM_ReleaseRequestAlone(benchmark::State& state) {
  auto fifo = startedFifo<cvzeru::U32Type>(true);
  const auto fifoProxy = std::shared_ptr<FifoProxy>(board().product, static_cast<FifoProxy*>(board().product.get()));
  for (auto _ : state) {
    nCVBREMOS100::tStatus status(nCVBREMOS100::tStatus::kShortFormSize);
    fifoProxy->releaseBytes(kOwner, 0, 0, &status);
    benchmark::DoNotOptimize(status.code);
  }
}
BENCHMARK(BM_ReleaseRequestAlone);

// Blocks from one element to the whole ring, by powers of 4.
template <class TypeT>
void blocks(benchmark::internal::Benchmark* bench) {
  const int64_t depth = static_cast<int64_t>(kRingBytes / TypeT().sizeInBytes);
  for (int64_t count = 1; count < depth; count *= 4) bench->Arg(count);
  bench->Arg(depth);
}

#define FIFO_BENCHES(TypeT)                                       \
  BENCHMARK_TEMPLATE(BM_Read, TypeT)->Apply(blocks<TypeT>)->UseManualTime();  \
  BENCHMARK_TEMPLATE(BM_Write, TypeT)->Apply(blocks<TypeT>)->UseManualTime(); \
  BENCHMARK_TEMPLATE(BM_AcquireRelease, TypeT)->Apply(blocks<TypeT>);
FIFO_BENCHES(cvzeru::U8Type)
FIFO_BENCHES(cvzeru::U16Type)
FIFO_BENCHES(cvzeru::U32Type)
FIFO_BENCHES(cvzeru::U64Type)

}  // namespace

int main(int argc, char** argv) {
  // Before any thread: the sandbox needs a single-threaded process.
  cvsim::SandboxOptions options;
  options.boards = cvsim::defaultBoards(1);
  cvsim::enterSandbox(options);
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
  return 0;
}
