// One streaming case: calls of a FIFO transfer timed one by one, each beside
// a memcpy of the same block at the FIFO's own ring, half a ring away from
// where the FIFO copied, so that both meet memory last touched equally long
// ago. The kernel requests and allocations of the FIFO calls are counted.
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstring>

#include "allocationCounter.h"
#include "cvsim/dma.h"
#include "fifoGoals.h"

namespace fifobench {

struct Stream {
  const char* board;
  uint32_t fifo;
  uint8_t* ring;       // the FIFO's ring, mirrored over its whole length
  uint64_t ringBytes;
  uint8_t* block;      // the caller's block
  uint64_t blockBytes;
  bool intoRing;       // a write
};

inline double secondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// `transfer` makes one call and answers whether it moved the whole block.
template <class Transfer>
void measureStream(benchmark::State& state, const Stream& stream, StreamFigures figures, Transfer transfer) {
  uint64_t offset = 0;
  auto advance = [&] { offset = (offset + stream.blockBytes) % stream.ringBytes; };
  // One round of the ring first: every page touched, nothing below a first time.
  for (uint64_t done = 0; done < stream.ringBytes; done += stream.blockBytes, advance()) {
    if (!transfer()) return state.SkipWithError("a transfer fell short while warming up");
  }
  const cvsim::FifoState before = cvsim::fifoState(stream.board, stream.fifo);
  double fifoSeconds = 0, copySeconds = 0;
  uint64_t allocations = 0;
  bool complete = true;
  for (auto _ : state) {
    const uint64_t allocationsBefore = allocationCount();
    const auto start = std::chrono::steady_clock::now();
    complete = transfer() && complete;
    benchmark::ClobberMemory();
    const double seconds = secondsSince(start);
    allocations += allocationCount() - allocationsBefore;
    state.SetIterationTime(seconds);
    fifoSeconds += seconds;

    uint8_t* twin = stream.ring + (offset + stream.ringBytes / 2) % stream.ringBytes;
    const auto copyStart = std::chrono::steady_clock::now();
    if (stream.intoRing) {
      std::memcpy(twin, stream.block, stream.blockBytes);
    } else {
      std::memcpy(stream.block, twin, stream.blockBytes);
    }
    benchmark::ClobberMemory();
    copySeconds += secondsSince(copyStart);
    advance();
  }
  const cvsim::FifoState after = cvsim::fifoState(stream.board, stream.fifo);
  if (!complete) return state.SkipWithError("a transfer fell short");
  figures.blockBytes = stream.blockBytes;
  figures.ringBytes = stream.ringBytes;
  figures.calls = state.iterations();
  figures.vsMemcpy = fifoSeconds > 0 ? copySeconds / fifoSeconds : 0;
  figures.waits = after.waitRequests - before.waitRequests;
  figures.releases = after.releaseRequests - before.releaseRequests;
  figures.allocations = allocations;
  recordFigures(figures);
  const auto calls = static_cast<double>(state.iterations());
  state.counters["vsMemcpy"] = figures.vsMemcpy;
  state.counters["waitsPerCall"] = static_cast<double>(figures.waits) / calls;
  state.counters["releasesPerCall"] = static_cast<double>(figures.releases) / calls;
  state.counters["allocsPerCall"] = static_cast<double>(allocations) / calls;
  state.SetBytesProcessed(static_cast<int64_t>(stream.blockBytes) * state.iterations());
}

// Block sizes with a goal, in bytes, and the ring each streams through.
constexpr uint64_t kKiB = 1024;
constexpr uint64_t kMiB = kKiB * kKiB;
constexpr uint64_t kSmallRingBytes = 4 * kMiB;
constexpr uint64_t kLargeBlockBytes = 64 * kMiB;

inline uint64_t ringFor(uint64_t blockBytes) {
  return blockBytes > kSmallRingBytes ? blockBytes : kSmallRingBytes;
}

inline void goalBlocks(benchmark::internal::Benchmark* bench) {
  for (const uint64_t bytes : {64 * kKiB, kMiB, kLargeBlockBytes}) bench->Arg(static_cast<int64_t>(bytes));
  bench->UseManualTime();
}

}  // namespace fifobench
