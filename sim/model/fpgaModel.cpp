/*
 * Keeps the FPGA's run state and pending interrupts, and mirrors them into the register file. Host
 * writes enter through noteRegisterWritten, which acts on the control and interrupt status
 * registers; requests enter through setState and download. Each path ends in publish, which does
 * nothing until a personality has given the register offsets.
 */
#include "model/fpgaModel.h"

#include "model/boardState.h"

namespace cvsim::model::fpga {
namespace {

constexpr std::uint32_t kErrorBitMask = 0x10 | 0x40 | 0x80;
constexpr std::uint32_t kStartSequence[] = {4, 0, 2};
constexpr std::uint32_t kRunning = 2;
constexpr std::uint32_t kIdle = 0;

// 4 arms the start and 2 completes it (0 in between is the usual pulse);
// two hosts starting at once, their writes interleaved, still start it.
void noteControlWritten(BoardState& state, Board& board, std::uint32_t value) {
  // Two hosts writing 4, 4, 0, 0, 2, 2 start it once: the first 2 completes the start, the second
  // finds nothing armed.
  if (value == kStartSequence[0]) {
    board.startStage = 1;
  } else if (value == kStartSequence[2] && board.startStage == 1) {
    board.startStage = 0;
    ++board.view.startSequences;
    if (board.startReachesRunning) board.view.state = kRunning;
  } else if (value != kStartSequence[1]) {
    board.startStage = 0;
  }
  publish(state, board);
}

}  // namespace

Board& boardOf(BoardState& state) { return state.fpga; }

void publish(BoardState& state, Board& board) {
  if (!board.personalityKnown) return;
  // A board that is gone reads as all ones. Otherwise error bits join the state: running with 0x10
  // gives 0x12.
  const std::uint32_t control = board.gone ? 0xFFFFFFFF : (board.view.state | (board.errorBits & kErrorBitMask));
  state.registers.write32(board.view.controlRegister, control);
  state.registers.write32(board.view.interruptStatusRegister, board.view.pendingInterrupts);
}

void setState(BoardState& state, Board& board, std::uint32_t newState) {
  board.view.state = newState & 3;
  board.startStage = 0;
  publish(state, board);
}

void download(BoardState& state, Board& board, const std::uint8_t* bitstream, std::uint64_t bytes) {
  (void)bitstream;
  board.view.hasImage = true;
  board.view.lastBitstreamBytes = bytes;
  ++board.view.downloads;
  setState(state, board, board.runOnDownload ? kRunning : kIdle);
}

void noteRegisterWritten(BoardState& state, std::uint32_t offset, std::uint32_t value) {
  Board& board = state.fpga;
  if (!board.personalityKnown) return;
  if (offset == board.view.controlRegister) return noteControlWritten(state, board, value);
  if (offset == board.view.interruptStatusRegister) {
    // Writing a 1 acknowledges that bit: pending 6 and a write of 2 leave 4.
    board.view.pendingInterrupts &= ~value;
    publish(state, board);
  }
}

}  // namespace cvsim::model::fpga
