// The DMA engine of one board: per FIFO the buffer record the host gave, the
// cumulative byte counts since startFifo, and the FPGA side's data. Every
// function here runs under the model's mutex; the engine reads and writes the
// host ring only then, so once a request that ends ring access (stop,
// unconfigure, releaseBuffer) has returned, nothing touches the ring any more.
#pragma once

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "cvsim/dma.h"

namespace cvsim::model {

struct BoardState;

namespace dma {

using Clock = std::chrono::steady_clock;

struct Fault {
  std::uint32_t requestNumber;
  std::int32_t status;
  unsigned remaining;
};

struct Fifo {
  FifoDirection direction = FifoDirection::unknown;
  bool configured = false;
  FifoBufferView buffer;
  std::uint64_t ownerToken = 0;
  bool started = false;
  // Counts up on every start and stop, so a blocked wait sees that the run it
  // waited in has ended even when a new one began meanwhile.
  std::uint64_t run = 0;
  std::uint64_t transferred = 0;
  std::uint64_t released = 0;
  // FPGA-side bytes (see FifoState::fpgaBytes), read from fpgaHead on.
  std::vector<std::uint8_t> fpgaData;
  std::size_t fpgaHead = 0;
  std::optional<std::uint32_t> loopInto;
  bool counterOnly = false;
  bool paused = false;
  std::uint64_t bytesPerSecond = 0;
  Clock::time_point rateOrigin{};
  std::uint64_t movedSinceOrigin = 0;
  std::vector<Fault> faults;
  FifoState counts;  // only the request counters and `waiting` are kept here
};

struct Board {
  std::map<std::uint32_t, Fifo> fifos;  // entries never move nor go away
  // fifos' entries of the low numbers, by number: the requests' way in, one
  // load from the board. Higher numbers are found in the map.
  static constexpr std::uint32_t kDirectNumbers = 64;
  std::array<Fifo*, kDirectNumbers> byNumber{};
  std::condition_variable changed;
  unsigned waiters = 0;  // requests waiting on `changed` right now
  // Between prepareResetOrAbort and the reset, abort or download: every wait
  // returns at once, reporting the FIFO stopped.
  bool resetPending = false;
};

[[gnu::visibility("hidden")]] Board& boardOf(BoardState& state);
// Wakes the requests waiting on the board's engine, if there are any.
inline void wake(Board& board) {
  if (board.waiters != 0) board.changed.notify_all();
}
// The FIFO of that number, created when unknown.
[[gnu::visibility("hidden")]] Fifo& addFifo(Board& board, std::uint32_t number);
inline Fifo& fifoOf(Board& board, std::uint32_t number) {
  if (number < Board::kDirectNumbers && board.byNumber[number]) return *board.byNumber[number];
  return addFifo(board, number);
}

// Moves what the FIFO's mode, room, data and rate allow now, following loops
// in both directions; wakes the waiters when anything changed.
[[gnu::visibility("hidden")]] void advance(Board& board, std::uint32_t number, Fifo& fifo);
inline void advance(Board& board, std::uint32_t number) { advance(board, number, fifoOf(board, number)); }
// Bytes the host may use in all since startFifo: filled (target to host) or
// ring bytes plus emptied (host to target).
inline std::uint64_t availableBytes(const Fifo& fifo) {
  if (fifo.direction == FifoDirection::hostToTarget) return fifo.buffer.bytes + fifo.transferred;
  return fifo.transferred;
}
// The most the host may ever ask for in the current run.
[[gnu::visibility("hidden")]] std::uint64_t reachableBytes(const Fifo& fifo);
// Whether a limited rate keeps data back that time alone will let through.
[[gnu::visibility("hidden")]] bool rateHolding(const Fifo& fifo);

void start(Board& board, std::uint32_t number);
void stop(Board& board, std::uint32_t number);
void forgetBuffer(Board& board, std::uint32_t number);

// A pending fault for this request, taken; callers ask fifo.faults.empty() first.
[[gnu::visibility("hidden")]] std::optional<std::int32_t> takePendingFault(Fifo& fifo, std::uint32_t requestNumber);

// Hooks for the board model's image requests.
// The 37-byte FIFO records of configurePersonality give each FIFO's direction.
void noteChannels(BoardState& state, const std::uint8_t* records, std::size_t bytes);
// prepareResetOrAbort: blocked waits return, reporting the FIFO stopped.
void prepareReset(BoardState& state);
// resetFpga, abortFpga, downloadBitstream: every FIFO stops, its buffer
// record stays, so the host restarts it with startFifo alone.
void stopAfterReset(BoardState& state);
// The board was unplugged: blocked waits return, reporting the FIFO stopped.
void boardRemoved(BoardState& state);

}  // namespace dma
}  // namespace cvsim::model
