// Control of the DMA engine behind each simulated board's FIFOs, for tests
// and benchmarks inside the sandbox. Like every control call, each of these
// acts on the board model of this process and is safe from any thread.
//
// A target-to-host FIFO is filled by the engine from data the FPGA side
// produced (produceFifoData) or from a looped host-to-target FIFO; the host
// reads it and hands bytes back with releaseBytes. A host-to-target FIFO is
// emptied by the engine into the FPGA side (consumeFifoData), or into the
// FIFO it is looped into, as the host releases the bytes it wrote.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

namespace cvsim {

enum class FifoDirection : std::uint8_t { unknown, targetToHost, hostToTarget };

// The buffer record of the last configureBuffer, kept across stop, reset and
// download until releaseBuffer or unconfigureFifo.
struct FifoBufferView {
  std::uint64_t address = 0;
  std::uint64_t bytes = 0;
  std::uint64_t mirrorBytes = 0;
  std::uint32_t bufferType = 0;
  std::uint32_t flowControl = 0;
};

struct FifoState {
  FifoDirection direction = FifoDirection::unknown;
  bool configured = false;
  bool started = false;
  FifoBufferView buffer;
  std::uint64_t ownerToken = 0;  // of the last request that named the FIFO
  // Cumulative since the last startFifo: bytes the engine filled (target to
  // host) or emptied (host to target), and bytes the host released.
  std::uint64_t transferred = 0;
  std::uint64_t released = 0;
  // Bytes waiting on the FPGA side: produced and not yet in the ring (target
  // to host), or taken out of the ring and not yet consumed (host to target).
  std::uint64_t fpgaBytes = 0;
  std::uint32_t waiting = 0;  // waitForBytes requests blocked right now
  // Requests that named the FIFO, since it was first seen or resetFifos.
  std::uint64_t configureRequests = 0;
  std::uint64_t releaseBufferRequests = 0;
  std::uint64_t startRequests = 0;
  std::uint64_t stopRequests = 0;
  std::uint64_t unconfigureRequests = 0;
  std::uint64_t waitRequests = 0;
  std::uint64_t waitsThatBlocked = 0;
  std::uint64_t releaseRequests = 0;
};

// What the FPGA side of the FIFO is. configurePersonality sets it from the
// FIFO records it receives; tests of the bare proxy set it here.
void setFifoDirection(const std::string& board, std::uint32_t fifo, FifoDirection direction);

// The FPGA side writes bytes into a target-to-host FIFO; they enter the ring
// as the host makes room.
void produceFifoData(const std::string& board, std::uint32_t fifo, const void* data, std::size_t bytes);
// The FPGA side takes up to maxBytes of what the host wrote into a
// host-to-target FIFO; returns how many it took.
std::size_t consumeFifoData(const std::string& board, std::uint32_t fifo, void* out, std::size_t maxBytes);

// Everything the host releases into host-to-target FIFO `from` goes on into
// target-to-host FIFO `into` of the same board, as far as `into` has room.
void loopFifo(const std::string& board, std::uint32_t from, std::uint32_t into);
void unloopFifo(const std::string& board, std::uint32_t from);

// Bytes per second the engine moves through the FIFO at most; 0: no limit.
void setFifoRate(const std::string& board, std::uint32_t fifo, std::uint64_t bytesPerSecond);
// An endless source (target to host: the ring is always full) or sink (host to
// target: every released byte is consumed at once) that copies no byte.
void setFifoCounterOnly(const std::string& board, std::uint32_t fifo, bool counterOnly);
// A paused engine moves nothing for this FIFO until resumed.
void setFifoPaused(const std::string& board, std::uint32_t fifo, bool paused);

// The next `count` requests with this number for this FIFO do nothing and
// answer `status` as their driver status.
void injectFifoStatus(const std::string& board, std::uint32_t fifo, std::uint32_t requestNumber,
                      std::int32_t status, unsigned count = 1);

FifoState fifoState(const std::string& board, std::uint32_t fifo);
// Waits until at least `count` waitForBytes requests of the FIFO are blocked,
// or the timeout passes; answers whether they were.
bool awaitFifoWaiters(const std::string& board, std::uint32_t fifo, std::uint32_t count,
                      std::chrono::milliseconds timeout);
// Forgets every FIFO of the board: records, counters, data, modes, injections.
void resetFifos(const std::string& board);

}  // namespace cvsim
