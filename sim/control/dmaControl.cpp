// The control API of the DMA engine.
#include <algorithm>
#include <cstring>
#include <thread>

#include "cvsim/dma.h"
#include "model/boardState.h"
#include "model/dmaEngine.h"
#include "model/model.h"

namespace cvsim {
namespace {

using model::BoardState;

// Looks up the board's engine and the FIFO within withBoard and runs the action on both. The plain
// auto return type hands the result out as a value, not as a reference into the state. Actions
// that change what can move call advance as their last step on the engine.
template <typename Action>
auto withFifo(const std::string& board, std::uint32_t fifo, Action action) {
  return model::model().withBoard(board, [&](BoardState& state) {
    model::dma::Board& engine = model::dma::boardOf(state);
    return action(engine, model::dma::fifoOf(engine, fifo));
  });
}

}  // namespace

void setFifoDirection(const std::string& board, std::uint32_t fifo, FifoDirection direction) {
  withFifo(board, fifo, [&](model::dma::Board&, model::dma::Fifo& state) { state.direction = direction; });
}

void produceFifoData(const std::string& board, std::uint32_t fifo, const void* data, std::size_t bytes) {
  withFifo(board, fifo, [&](model::dma::Board& engine, model::dma::Fifo& state) {
    const auto* from = static_cast<const std::uint8_t*>(data);
    // Appended behind the bytes not yet taken, so order is kept; advance then lets the engine move
    // the new data without waiting for another call.
    state.fpgaData.insert(state.fpgaData.end(), from, from + bytes);
    model::dma::advance(engine, fifo);
  });
}

std::size_t consumeFifoData(const std::string& board, std::uint32_t fifo, void* out, std::size_t maxBytes) {
  return withFifo(board, fifo, [&](model::dma::Board& engine, model::dma::Fifo& state) {
    // Bytes before fpgaHead are already taken. With 10 stored, head at 4 and room for 8, this
    // gives 6 bytes and moves the head to 10.
    const std::size_t bytes = std::min(maxBytes, state.fpgaData.size() - state.fpgaHead);
    // Skipped for 0 bytes because memcpy must not get a null pointer even then, and both the
    // caller's buffer and an empty vector may give one.
    if (bytes) std::memcpy(out, state.fpgaData.data() + state.fpgaHead, bytes);
    state.fpgaHead += bytes;
    // Moving only the head avoids shifting the rest on every call; the storage is emptied once all
    // is taken. Size and head must be reset together, or their difference would wrap around.
    if (state.fpgaHead == state.fpgaData.size()) {
      state.fpgaData.clear();
      state.fpgaHead = 0;
    }
    model::dma::advance(engine, fifo);
    return bytes;
  });
}

void loopFifo(const std::string& board, std::uint32_t from, std::uint32_t into) {
  withFifo(board, from, [&](model::dma::Board& engine, model::dma::Fifo& state) {
    // The link is kept on the source FIFO. Advancing the source at once lets data that it already
    // holds start to flow.
    state.loopInto = into;
    model::dma::advance(engine, from);
  });
}

void unloopFifo(const std::string& board, std::uint32_t from) {
  // Cuts the link only; bytes that either FIFO already holds stay there.
  withFifo(board, from, [&](model::dma::Board&, model::dma::Fifo& state) { state.loopInto.reset(); });
}

void setFifoRate(const std::string& board, std::uint32_t fifo, std::uint64_t bytesPerSecond) {
  withFifo(board, fifo, [&](model::dma::Board& engine, model::dma::Fifo& state) {
    state.bytesPerSecond = bytesPerSecond;
    // The origin and the bytes moved since then belong together and restart with each new rate, so
    // that time spent under the old rate does not count towards the new one.
    state.rateOrigin = model::dma::Clock::now();
    state.movedSinceOrigin = 0;
    model::dma::advance(engine, fifo);
  });
}

void setFifoCounterOnly(const std::string& board, std::uint32_t fifo, bool counterOnly) {
  withFifo(board, fifo, [&](model::dma::Board& engine, model::dma::Fifo& state) {
    state.counterOnly = counterOnly;
    model::dma::advance(engine, fifo);
  });
}

void setFifoPaused(const std::string& board, std::uint32_t fifo, bool paused) {
  withFifo(board, fifo, [&](model::dma::Board& engine, model::dma::Fifo& state) {
    state.paused = paused;
    model::dma::advance(engine, fifo);
    // A target-to-host FIFO that resumes may take looped data again.
    for (auto& [number, other] : engine.fifos)
      if (other.loopInto == fifo) model::dma::advance(engine, number);
  });
}

void injectFifoStatus(const std::string& board, std::uint32_t fifo, std::uint32_t requestNumber,
                      std::int32_t status, unsigned count) {
  // Returns before the board is looked up, so a count of 0 does nothing even for an unknown board,
  // and no entry without uses enters the list.
  if (count == 0) return;
  withFifo(board, fifo, [&](model::dma::Board&, model::dma::Fifo& state) {
    state.faults.push_back({requestNumber, status, count});
  });
}

FifoState fifoState(const std::string& board, std::uint32_t fifo) {
  return withFifo(board, fifo, [&](model::dma::Board&, model::dma::Fifo& state) {
    // Starts from the stored counts and fills in the fields that the FIFO keeps elsewhere.
    // fpgaBytes leaves out what consumeFifoData has already taken.
    FifoState answer = state.counts;
    answer.direction = state.direction;
    answer.configured = state.configured;
    answer.started = state.started;
    answer.buffer = state.buffer;
    answer.ownerToken = state.ownerToken;
    answer.transferred = state.transferred;
    answer.released = state.released;
    answer.fpgaBytes = state.fpgaData.size() - state.fpgaHead;
    return answer;
  });
}

bool awaitFifoWaiters(const std::string& board, std::uint32_t fifo, std::uint32_t count,
                      std::chrono::milliseconds timeout) {
  // The steady clock keeps the deadline free of changes to the system time.
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    // Each poll is a separate call, so the board is left alone during the sleep and other threads
    // can begin their waits. As the count is tested before the deadline, a timeout of 0 still
    // checks once.
    if (fifoState(board, fifo).waiting >= count) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

void resetFifos(const std::string& board) {
  model::model().withBoard(board, [&](BoardState& state) {
    model::dma::Board& engine = model::dma::boardOf(state);
    engine.resetPending = false;
    // Entries stay where they are: a blocked wait still refers to its own.
    for (auto& [number, fifo] : engine.fifos) {
      // Threads blocked on the FIFO remain blocked through the reset, so their count must survive
      // it. The run number goes up instead of back to 0, so a value noted before the reset no
      // longer matches.
      const std::uint32_t waiting = fifo.counts.waiting;
      const std::uint64_t run = fifo.run + 1;
      // Clears everything else at once, including data, loops, faults and the rate.
      fifo = model::dma::Fifo{};
      fifo.counts.waiting = waiting;
      fifo.run = run;
    }
    // Woken after the loop, so that waits see all FIFOs in their reset state.
    engine.changed.notify_all();
  });
}

}  // namespace cvsim
