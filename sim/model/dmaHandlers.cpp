#include "model/dmaHandlers.h"

#include <cstring>
#include <optional>

#include "model/boardState.h"
#include "model/dmaEngine.h"
#include "model/handlers.h"

namespace cvsim::model {
namespace {

// Every FIFO request starts with {u64 owner token, u32 FIFO number}.
constexpr std::uint32_t kFifoNumberAt = 8;
constexpr std::uint32_t kBytesAt = 16;
constexpr std::uint32_t kTimeoutAt = 24;
constexpr std::uint32_t kRecordAt = 16;

constexpr std::uint32_t kBufferTypeAllocated = 1;
constexpr std::uint32_t kBufferTypeUser = 2;
constexpr std::uint32_t kFlowControlUncapped = 1;
constexpr std::uint32_t kFlowControlCapped = 2;
constexpr std::uint64_t kCappedRingLimit = std::uint64_t{1} << 32;

// The FIFO a request names, with its counters and injected faults applied.
// Answers null when an injected fault already answered the request.
struct FifoRequest {
  dma::Board& board;
  std::uint32_t number;
  dma::Fifo& fifo;
};

// The FIFO requests answer a status word, or a count and a status: zeroed
// with plain stores, which later reads of the caller's records never wait on.
void clearOutput(RequestContext& request) {
  if (request.outputSize == 4) return std::memset(request.output, 0, 4), void();
  if (request.outputSize == 16) return std::memset(request.output, 0, 16), void();
  std::memset(request.output, 0, request.outputSize);
}

FifoRequest fifoRequest(RequestContext& request, std::uint64_t FifoState::*counter) {
  clearOutput(request);
  dma::Board& board = dma::boardOf(request.board);
  const auto number = request.in<std::uint32_t>(kFifoNumberAt);
  dma::Fifo& fifo = dma::fifoOf(board, number);
  fifo.ownerToken = request.in<std::uint64_t>(0);
  ++(fifo.counts.*counter);
  return {board, number, fifo};
}

bool answeredByFault(RequestContext& request, dma::Fifo& fifo, std::uint32_t requestNumber) {
  // Asked first and apart: the common answer then never goes through memory.
  if (fifo.faults.empty()) return false;
  const auto fault = dma::takePendingFault(fifo, requestNumber);
  if (fault) request.setStatus(*fault);
  return fault.has_value();
}

bool isValidRecord(const FifoBufferView& record) {
  if (record.address == 0 || record.bytes == 0 || record.mirrorBytes > record.bytes) return false;
  if (record.bufferType != kBufferTypeAllocated && record.bufferType != kBufferTypeUser) return false;
  if (record.flowControl != kFlowControlUncapped && record.flowControl != kFlowControlCapped) return false;
  return record.flowControl != kFlowControlCapped || record.bytes < kCappedRingLimit;
}

FifoBufferView recordOf(const RequestContext& request) {
  FifoBufferView record;
  record.address = request.in<std::uint64_t>(kRecordAt);
  record.bytes = request.in<std::uint64_t>(kRecordAt + 8);
  record.mirrorBytes = request.in<std::uint64_t>(kRecordAt + 16);
  record.bufferType = request.in<std::uint32_t>(kRecordAt + 24);
  record.flowControl = request.in<std::uint32_t>(kRecordAt + 28);
  return record;
}

// The wait of waitForBytes: until the bytes are there, the deadline passes,
// or the run ends (stop, reset, another start).
void waitForBytes(RequestContext& request, FifoRequest& target, std::uint64_t required,
                  std::chrono::milliseconds timeout) {
  dma::Fifo& fifo = target.fifo;
  const std::uint64_t run = fifo.run;
  bool blocked = false;
  std::optional<dma::Clock::time_point> deadline;  // read the clock only when the bytes are not there
  for (;;) {
    if (target.board.resetPending || !fifo.started || fifo.run != run || !request.board.present)
      return request.setStatus(kStatusFifoStopped);
    dma::advance(target.board, target.number, fifo);
    const std::uint64_t available = dma::availableBytes(fifo);
    request.out<std::uint64_t>(0, available);
    if (available >= required) return request.setStatus(0);
    const auto now = dma::Clock::now();
    if (!deadline) deadline = now + timeout;
    if (now >= *deadline) {
      request.out<std::uint8_t>(8, 1);
      return request.setStatus(0);
    }
    if (!blocked) ++fifo.counts.waitsThatBlocked;
    blocked = true;
    const auto wake = dma::rateHolding(fifo) ? std::min(*deadline, now + std::chrono::milliseconds(1)) : *deadline;
    ++fifo.counts.waiting;
    ++target.board.waiters;
    target.board.changed.wait_until(request.lock, wake);
    --target.board.waiters;
    --fifo.counts.waiting;
  }
}

}  // namespace

void handleConfigureBuffer(RequestContext& request) {
  auto target = fifoRequest(request, &FifoState::configureRequests);
  if (answeredByFault(request, target.fifo, 0x4020832e)) return;
  const FifoBufferView record = recordOf(request);
  // The ring may not change under a running engine, and a capped FIFO's ring
  // stays below 4 GiB.
  if (target.fifo.started || !isValidRecord(record)) return request.setStatus(kStatusInvalidParameter);
  target.fifo.buffer = record;
  target.fifo.configured = true;
  request.setStatus(0);
}

void handleReleaseBuffer(RequestContext& request) {
  auto target = fifoRequest(request, &FifoState::releaseBufferRequests);
  if (answeredByFault(request, target.fifo, 0x40208328)) return;
  dma::forgetBuffer(target.board, target.number);
  request.setStatus(0);
}

void handleUnconfigureFifo(RequestContext& request) {
  auto target = fifoRequest(request, &FifoState::unconfigureRequests);
  if (answeredByFault(request, target.fifo, 0x4020832d)) return;
  dma::forgetBuffer(target.board, target.number);
  request.setStatus(0);
}

void handleStartFifo(RequestContext& request) {
  auto target = fifoRequest(request, &FifoState::startRequests);
  if (answeredByFault(request, target.fifo, 0x40208329)) return;
  if (!target.fifo.configured || target.fifo.direction == FifoDirection::unknown)
    return request.setStatus(kStatusInvalidParameter);
  dma::start(target.board, target.number);
  request.setStatus(0);
}

void handleStopFifo(RequestContext& request) {
  auto target = fifoRequest(request, &FifoState::stopRequests);
  if (answeredByFault(request, target.fifo, 0x4020832a)) return;
  dma::stop(target.board, target.number);
  request.setStatus(0);
}

void handleWaitForBytes(RequestContext& request) {
  auto target = fifoRequest(request, &FifoState::waitRequests);
  if (answeredByFault(request, target.fifo, 0x4020832b)) return;
  if (target.board.resetPending) return request.setStatus(kStatusFifoStopped);
  if (!target.fifo.started) return request.setStatus(kStatusFifoNotRunning);
  const auto required = request.in<std::uint64_t>(kBytesAt);
  if (required > dma::reachableBytes(target.fifo)) return request.setStatus(kStatusInvalidParameter);
  const auto timeout = std::chrono::milliseconds(request.in<std::uint32_t>(kTimeoutAt));
  waitForBytes(request, target, required, timeout);
}

void handleReleaseBytes(RequestContext& request) {
  auto target = fifoRequest(request, &FifoState::releaseRequests);
  if (answeredByFault(request, target.fifo, 0x4020832c)) return;
  dma::Fifo& fifo = target.fifo;
  if (!fifo.started) return request.setStatus(kStatusFifoNotRunning);
  const auto bytes = request.in<std::uint64_t>(kBytesAt);
  // The host can hand back only what it was given.
  if (bytes > dma::availableBytes(fifo) - fifo.released) return request.setStatus(kStatusInvalidParameter);
  fifo.released += bytes;
  dma::advance(target.board, target.number, fifo);
  dma::wake(target.board);
  request.setStatus(0);
}

}  // namespace cvsim::model
