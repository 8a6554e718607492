// The FPGA side of a board: image, personality, control register, interrupts
// and flash, kept beside the board state.
#pragma once

#include <array>
#include <condition_variable>
#include <cstdint>
#include <optional>
#include <vector>

#include "cvsim/fpga.h"

namespace cvsim::model {

struct BoardState;

namespace fpga {

struct Board {
  FpgaView view;
  std::uint32_t errorBits = 0;
  bool gone = false;
  bool startReachesRunning = true;
  bool runOnDownload = false;
  std::optional<std::uint32_t> interruptStatusOverride;
  bool personalityKnown = false;
  unsigned startStage = 0;  // 1 once 4 was written, until the start completes
  std::condition_variable interrupts;
};

Board& boardOf(BoardState& state);

// The control and interrupt status words as the register file shows them.
void publish(BoardState& state, Board& board);
void setState(BoardState& state, Board& board, std::uint32_t newState);
void download(BoardState& state, Board& board, const std::uint8_t* bitstream, std::uint64_t bytes);
// write32 to any register: the FPGA reacts to its control and interrupt status words.
void noteRegisterWritten(BoardState& state, std::uint32_t offset, std::uint32_t value);

}  // namespace fpga
}  // namespace cvsim::model
