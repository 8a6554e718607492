/*
 * Moves bytes between the host's rings and the FPGA side's data, as far as room, pending bytes and
 * rate allow. Positions are cumulative counts since the last start: transferred is the engine's,
 * released the host's, and their difference tells how much may move. advance picks the fill or
 * drain path by direction and wakes waiters if bytes moved. start and stop bound a run, and the
 * reset hooks build on them. A ring is touched only while its FIFO is started, configured and not
 * paused.
 */
#include "model/dmaEngine.h"

#include <algorithm>
#include <cstring>

#include "model/boardState.h"

namespace cvsim::model::dma {
namespace {

std::uint8_t* ringAt(const Fifo& fifo, std::uint64_t position) {
  // Counts never wrap themselves; the modulo maps them into the ring, so count 10 in an 8-byte
  // ring is offset 2. The ring must not be empty.
  return reinterpret_cast<std::uint8_t*>(fifo.buffer.address) + position % fifo.buffer.bytes;
}

// Contiguous bytes of the ring from `position` to its end.
std::uint64_t contiguousFrom(const Fifo& fifo, std::uint64_t position) {
  return fifo.buffer.bytes - position % fifo.buffer.bytes;
}

void copyIntoRing(const Fifo& fifo, std::uint64_t position, const std::uint8_t* from, std::uint64_t bytes) {
  // Splits at the ring's end: 5 bytes at position 6 of an 8-byte ring go as 2 bytes at offset 6,
  // then 3 at offset 0.
  while (bytes > 0) {
    const std::uint64_t piece = std::min(bytes, contiguousFrom(fifo, position));
    std::memcpy(ringAt(fifo, position), from, piece);
    position += piece;
    from += piece;
    bytes -= piece;
  }
}

void copyOutOfRing(const Fifo& fifo, std::uint64_t position, std::uint8_t* to, std::uint64_t bytes) {
  while (bytes > 0) {
    const std::uint64_t piece = std::min(bytes, contiguousFrom(fifo, position));
    std::memcpy(to, ringAt(fifo, position), piece);
    position += piece;
    to += piece;
    bytes -= piece;
  }
}

// How much of `wanted` the FIFO's rate lets through now.
std::uint64_t allowance(const Fifo& fifo, std::uint64_t wanted) {
  if (fifo.bytesPerSecond == 0) return wanted;
  const auto elapsed = std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - fifo.rateOrigin).count();
  // The product needs 128 bits: at 10 GB/s, bytes per second times nanoseconds passes 64 bits in
  // under two seconds.
  const auto allowed =
      static_cast<std::uint64_t>(static_cast<unsigned __int128>(fifo.bytesPerSecond) * elapsed / 1000000000u);
  // Credit counts from rateOrigin, so time without movement saves it up. The comparison keeps the
  // unsigned subtraction from wrapping when more has moved than the rate now allows.
  const std::uint64_t credit = allowed > fifo.movedSinceOrigin ? allowed - fifo.movedSinceOrigin : 0;
  return std::min(wanted, credit);
}

void account(Fifo& fifo, std::uint64_t bytes) {
  fifo.transferred += bytes;
  fifo.movedSinceOrigin += bytes;
}

bool running(const Fifo& fifo) { return fifo.started && fifo.configured && !fifo.paused; }

// Free bytes of a target-to-host ring.
std::uint64_t roomOf(const Fifo& fifo) { return fifo.released + fifo.buffer.bytes - fifo.transferred; }

// Drops read bytes only when all or more than half are read, so the remaining bytes are not
// shifted on every small read. With 60 of 100 read, 40 move to the front.
void compactFpgaData(Fifo& fifo) {
  if (fifo.fpgaHead == fifo.fpgaData.size()) {
    fifo.fpgaData.clear();
    fifo.fpgaHead = 0;
  } else if (fifo.fpgaHead > fifo.fpgaData.size() / 2) {
    fifo.fpgaData.erase(fifo.fpgaData.begin(), fifo.fpgaData.begin() + static_cast<std::ptrdiff_t>(fifo.fpgaHead));
    fifo.fpgaHead = 0;
  }
}

// Ring to ring, in pieces contiguous on both sides.
void copyRingToRing(const Fifo& from, std::uint64_t fromPosition, const Fifo& into, std::uint64_t intoPosition,
                    std::uint64_t bytes) {
  while (bytes > 0) {
    const std::uint64_t piece =
        std::min({bytes, contiguousFrom(from, fromPosition), contiguousFrom(into, intoPosition)});
    std::memcpy(ringAt(into, intoPosition), ringAt(from, fromPosition), piece);
    fromPosition += piece;
    intoPosition += piece;
    bytes -= piece;
  }
}

bool drainHostToTarget(Board& board, Fifo& fifo) {
  if (!running(fifo)) return false;
  // What the host has released into the ring and the engine has not yet taken.
  const std::uint64_t pending = fifo.released - fifo.transferred;
  if (pending == 0) return false;
  if (fifo.counterOnly) {
    const std::uint64_t bytes = allowance(fifo, pending);
    account(fifo, bytes);
    return bytes > 0;
  }
  if (fifo.loopInto) {
    Fifo& into = fifoOf(board, *fifo.loopInto);
    if (!running(into) || into.direction != FifoDirection::targetToHost) return false;
    // A looped transfer must fit the pending bytes, the target's room and both rates, because both
    // FIFOs are charged the same count. Whatever does not fit stays pending in the source ring.
    const std::uint64_t bytes = allowance(into, allowance(fifo, std::min(pending, roomOf(into))));
    copyRingToRing(fifo, fifo.transferred, into, into.transferred, bytes);
    account(fifo, bytes);
    account(into, bytes);
    return bytes > 0;
  }
  const std::uint64_t bytes = allowance(fifo, pending);
  // The old size is taken before the resize, and data() is read only after it, as growing may move
  // the storage.
  const std::size_t end = fifo.fpgaData.size();
  fifo.fpgaData.resize(end + bytes);
  copyOutOfRing(fifo, fifo.transferred, fifo.fpgaData.data() + end, bytes);
  account(fifo, bytes);
  return bytes > 0;
}

bool fillTargetToHost(Board& board, std::uint32_t number, Fifo& fifo) {
  if (!running(fifo)) return false;
  if (fifo.counterOnly) {
    const std::uint64_t bytes = allowance(fifo, roomOf(fifo));
    account(fifo, bytes);
    return bytes > 0;
  }
  const std::uint64_t produced = fifo.fpgaData.size() - fifo.fpgaHead;
  const std::uint64_t bytes = allowance(fifo, std::min(produced, roomOf(fifo)));
  copyIntoRing(fifo, fifo.transferred, fifo.fpgaData.data() + fifo.fpgaHead, bytes);
  fifo.fpgaHead += bytes;
  account(fifo, bytes);
  compactFpgaData(fifo);
  bool moved = bytes > 0;
  // FIFOs looped into this one may have been held up by a full ring here, so they get another try.
  // The drain call stands left of the ||, so it runs even when something has already moved.
  for (auto& [otherNumber, other] : board.fifos)
    if (other.loopInto == number && other.direction == FifoDirection::hostToTarget)
      moved = drainHostToTarget(board, other) || moved;
  return moved;
}

}  // namespace

Board& boardOf(BoardState& state) { return state.dma; }

Fifo& addFifo(Board& board, std::uint32_t number) {
  Fifo& fifo = board.fifos[number];
  if (number < Board::kDirectNumbers) board.byNumber[number] = &fifo;
  return fifo;
}

void advance(Board& board, std::uint32_t number, Fifo& fifo) {
  bool moved = false;
  if (fifo.direction == FifoDirection::targetToHost) moved = fillTargetToHost(board, number, fifo);
  if (fifo.direction == FifoDirection::hostToTarget) moved = drainHostToTarget(board, fifo);
  if (moved) wake(board);
}

// Past this count a wait could never be met: the engine fills no more than the ring's room, and
// drains no more than was released. With an 8-byte ring and 4 bytes released, the limit is 12.
std::uint64_t reachableBytes(const Fifo& fifo) { return fifo.released + fifo.buffer.bytes; }

bool rateHolding(const Fifo& fifo) { return fifo.bytesPerSecond != 0; }

void start(Board& board, std::uint32_t number) {
  Fifo& fifo = fifoOf(board, number);
  fifo.started = true;
  // The counts are zeroed before advance, so the new run begins at ring offset 0. The wake below
  // comes even if nothing moved, to let waits of the previous run see that it ended.
  ++fifo.run;
  fifo.transferred = 0;
  fifo.released = 0;
  fifo.rateOrigin = Clock::now();
  fifo.movedSinceOrigin = 0;
  advance(board, number);
  wake(board);
}

void stop(Board& board, std::uint32_t number) {
  Fifo& fifo = fifoOf(board, number);
  if (fifo.started) ++fifo.run;
  fifo.started = false;
  wake(board);
}

void forgetBuffer(Board& board, std::uint32_t number) {
  // Stopped before the record is cleared, so no transfer can run without a ring.
  stop(board, number);
  Fifo& fifo = fifoOf(board, number);
  fifo.configured = false;
  fifo.buffer = {};
}

std::optional<std::int32_t> takePendingFault(Fifo& fifo, std::uint32_t requestNumber) {
  for (auto it = fifo.faults.begin(); it != fifo.faults.end(); ++it) {
    if (it->requestNumber != requestNumber) continue;
    const std::int32_t status = it->status;
    // A fault with remaining 2 answers two matching requests and goes with the second. The status
    // is copied first because erase destroys the entry.
    if (--it->remaining == 0) fifo.faults.erase(it);
    return status;
  }
  return std::nullopt;
}

void noteChannels(BoardState& state, const std::uint8_t* records, std::size_t bytes) {
  constexpr std::size_t kRecordSize = 37;
  constexpr std::size_t kTransferKindAt = 1;
  constexpr std::size_t kNumberAt = 16;
  if (!records) return;
  Board& board = boardOf(state);
  // An incomplete record at the end is ignored, and a kind other than 0 or 1 leaves the direction
  // as it was.
  for (std::size_t at = 0; at + kRecordSize <= bytes; at += kRecordSize) {
    std::uint32_t number;
    std::memcpy(&number, records + at + kNumberAt, sizeof number);
    const std::uint8_t kind = records[at + kTransferKindAt];
    if (kind == 0) fifoOf(board, number).direction = FifoDirection::targetToHost;
    if (kind == 1) fifoOf(board, number).direction = FifoDirection::hostToTarget;
  }
}

void prepareReset(BoardState& state) {
  Board& board = boardOf(state);
  board.resetPending = true;
  wake(board);
}

void stopAfterReset(BoardState& state) {
  Board& board = boardOf(state);
  board.resetPending = false;
  // stop finds each FIFO already in the map, so the map does not grow during this loop.
  for (auto& [number, fifo] : board.fifos) stop(board, number);
}

void boardRemoved(BoardState& state) { wake(boardOf(state)); }

}  // namespace cvsim::model::dma
