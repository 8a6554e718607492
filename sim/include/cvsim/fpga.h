// Control of each simulated board's FPGA side: its image and personality,
// the control register with its state, interrupts and flash. Like every
// control call, each acts on the board model of this process and is safe
// from any thread.
//
// The control register (at the address the last personality named) reads
// state | error bits, or all ones while the device is gone; writing 4, 0, 2
// to it starts the image. The interrupt status register (the interrupt
// enable address + 12 unless set) reads the latched interrupts; writing a
// mask to it acknowledges those bits.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace cvsim {

struct FpgaView {
  bool hasImage = false;
  std::array<std::uint32_t, 4> imageSignature{};
  std::uint32_t state = 0;  // 0 idle, 1 fault, 2 running, 3 stopped
  std::uint32_t controlRegister = 0;
  std::uint32_t interruptStatusRegister = 0;
  std::uint32_t openFlags = 0;  // of the last personality
  std::int32_t owner = 0;
  int kernelSessions = 0;  // opened by configurePersonality, ended by closeSession
  unsigned configures = 0;
  unsigned downloads = 0;  // by configurePersonality or downloadBitstream
  unsigned resets = 0;
  unsigned aborts = 0;
  unsigned prepares = 0;
  unsigned closes = 0;
  unsigned closesWithReset = 0;
  unsigned startSequences = 0;  // starts completed: 2 written after 4
  std::uint32_t pendingInterrupts = 0;
  int irqReservations = 0;
  int irqWaiters = 0;  // waitOnIrqs requests blocked right now
  std::vector<std::uint8_t> lastCommonData;
  std::vector<std::uint8_t> lastFifoData;
  std::uint64_t lastBitstreamBytes = 0;
  bool flashImagePresent = false;
  std::vector<std::uint8_t> flashImage;
  std::uint32_t flashValue = 0;
};

FpgaView fpgaView(const std::string& board);
// Latches interrupt bits and wakes the waits whose mask they meet.
void raiseInterrupts(const std::string& board, std::uint32_t mask);
void setFpgaState(const std::string& board, std::uint32_t state);
// Bits 0x10, 0x40 and 0x80 of the control register (others are ignored).
void setControlErrorBits(const std::string& board, std::uint32_t bits);
// The control register reads all ones while gone.
void setFpgaDeviceGone(const std::string& board, bool gone);
// Whether the start sequence reaches running (true by default).
void setStartReachesRunning(const std::string& board, bool reaches);
// Whether a download leaves the image running (false: idle).
void setRunOnDownload(const std::string& board, bool running);
void setInterruptStatusRegister(const std::string& board, std::uint32_t address);
// Forgets image, personality, counts, interrupts and flash.
void resetFpgaModel(const std::string& board);

}  // namespace cvsim
