/*
 * Serves the image, interrupt and flash requests by updating the board's FpgaView and passing
 * state changes on to the FPGA model and the DMA engine. Whatever downloads, resets or aborts sets
 * the FPGA state first and then calls dma::stopAfterReset, which stops the FIFOs and ends the
 * pending reset that handlePrepareResetOrAbort began. Large inputs arrive as a 64-bit host address
 * and a byte count, and are copied where they are kept. The counters in the view record the
 * requests made.
 */
#include "model/fpgaHandlers.h"

#include <chrono>
#include <cstring>

#include "model/boardState.h"
#include "model/dmaEngine.h"
#include "model/fpgaModel.h"
#include "model/handlers.h"

namespace cvsim::model {
namespace {

constexpr std::uint32_t kCommonBytes = 48;
constexpr std::uint32_t kFifoRecordBytes = 37;
constexpr std::uint32_t kInterruptStatusAfterEnable = 12;
constexpr std::uint32_t kIdle = 0;
constexpr std::uint32_t kStopped = 3;

// Copied bytewise, so the offset needs no alignment.
std::uint32_t wordAt(const std::uint8_t* bytes, std::uint32_t offset) {
  std::uint32_t value;
  std::memcpy(&value, bytes + offset, sizeof value);
  return value;
}

const std::uint8_t* pointerAt(const RequestContext& request, std::uint32_t offset) {
  return reinterpret_cast<const std::uint8_t*>(request.in<std::uint64_t>(offset));
}

// Takes the personality's registers, flags and owner; the owner is what
// attribute 84 answers from now on.
void takePersonality(RequestContext& request, fpga::Board& board, const std::uint8_t* common) {
  FpgaView& view = board.view;
  view.controlRegister = wordAt(common, 0);
  const std::uint32_t interruptEnable = wordAt(common, 8);
  // Without an override the status register lies 12 bytes after the enable register: enable at
  // 0x20 puts it at 0x2C.
  view.interruptStatusRegister = board.interruptStatusOverride.value_or(interruptEnable + kInterruptStatusAfterEnable);
  view.openFlags = wordAt(common, 24);
  view.owner = static_cast<std::int32_t>(wordAt(common, 28));
  request.board.attributes[84] = wordAt(common, 28);
  // From here on fpga::publish writes the registers, so both offsets must be set by now.
  board.personalityKnown = true;
}

std::array<std::uint32_t, 4> signatureOf(const std::uint8_t* common) {
  return {wordAt(common, 32), wordAt(common, 36), wordAt(common, 40), wordAt(common, 44)};
}

}  // namespace

// Downloads when the FPGA holds no image or another signature; every
// accepted request opens one kernel-side session.
void handleConfigurePersonality(RequestContext& request) {
  std::memset(request.output, 0, request.outputSize);
  const std::uint8_t* common = pointerAt(request, 0);
  const std::uint32_t commonBytes = request.in<std::uint32_t>(8);
  const std::uint8_t* fifos = pointerAt(request, 16);
  const std::uint32_t fifoBytes = request.in<std::uint32_t>(24);
  const std::uint8_t* bitstream = pointerAt(request, 32);
  const std::uint32_t bitstreamBytes = request.in<std::uint32_t>(40);
  // All checks come before the first change to the board, so a refused request leaves its state
  // alone. 74 FIFO bytes are two records; 75 are refused.
  if (!common || commonBytes != kCommonBytes || fifoBytes % kFifoRecordBytes != 0 || (fifoBytes && !fifos) ||
      (bitstreamBytes && !bitstream))
    return request.setStatus(kStatusInvalidParameter);
  fpga::Board& board = fpga::boardOf(request.board);
  FpgaView& view = board.view;
  ++view.configures;
  view.lastCommonData.assign(common, common + commonBytes);
  view.lastFifoData.assign(fifos, fifos + fifoBytes);
  takePersonality(request, board, common);
  const std::array<std::uint32_t, 4> signature = signatureOf(common);
  // hasImage is asked too, because the stored signature means nothing before the first download.
  const bool needsDownload = !view.hasImage || view.imageSignature != signature;
  if (needsDownload) {
    view.imageSignature = signature;
    fpga::download(request.board, board, bitstream, bitstreamBytes);
    // A new image ends all FIFO runs; when the loaded image is kept, running FIFOs go on
    // undisturbed.
    dma::stopAfterReset(request.board);
  }
  // Needed even without a download: the personality may have named other register offsets, which
  // do not hold the state yet.
  fpga::publish(request.board, board);
  dma::noteChannels(request.board, fifos, fifoBytes);
  ++view.kernelSessions;
  request.out<std::uint8_t>(0, needsDownload ? 1 : 0);
  request.setStatus(0);
}

void handleCloseSession(RequestContext& request) {
  fpga::Board& board = fpga::boardOf(request.board);
  ++board.view.closes;
  // A close without an open session is counted in closes but does not take the session count below
  // zero.
  if (board.view.kernelSessions > 0) --board.view.kernelSessions;
  if (request.in<std::uint8_t>(8) != 0) {
    ++board.view.closesWithReset;
    fpga::setState(request.board, board, kIdle);
    dma::stopAfterReset(request.board);
  }
}

void handleDownloadBitstream(RequestContext& request) {
  const std::uint8_t* data = pointerAt(request, 0);
  const std::uint32_t bytes = request.in<std::uint32_t>(8);
  // A null address is accepted only with a count of zero, which still counts as a download.
  if (bytes && !data) return request.setStatus(kStatusInvalidParameter);
  fpga::Board& board = fpga::boardOf(request.board);
  fpga::download(request.board, board, data, bytes);
  dma::stopAfterReset(request.board);
  request.setStatus(0);
}

void handlePrepareResetOrAbort(RequestContext& request) {
  ++fpga::boardOf(request.board).view.prepares;
  // Waits report the FIFO stopped from now until a reset, abort or download clears the flag. The
  // FIFOs themselves keep running until then.
  dma::prepareReset(request.board);
  request.setStatus(0);
}

void handleResetFpga(RequestContext& request) {
  fpga::Board& board = fpga::boardOf(request.board);
  ++board.view.resets;
  fpga::setState(request.board, board, kIdle);
  dma::stopAfterReset(request.board);
  request.setStatus(0);
}

void handleAbortFpga(RequestContext& request) {
  fpga::Board& board = fpga::boardOf(request.board);
  ++board.view.aborts;
  // Differs from a reset in the state left behind, 3 instead of 0, and in the counter; the FIFOs
  // stop either way.
  fpga::setState(request.board, board, kStopped);
  dma::stopAfterReset(request.board);
  request.setStatus(0);
}

void handleReserveIrqContext(RequestContext& request) {
  ++fpga::boardOf(request.board).view.irqReservations;
  request.setStatus(0);
}

void handleUnreserveIrqContext(RequestContext& request) {
  fpga::Board& board = fpga::boardOf(request.board);
  // An unreserve too many still succeeds, and the count stays at zero.
  if (board.view.irqReservations > 0) --board.view.irqReservations;
  request.setStatus(0);
}

// Blocks up to the timeout for a latched interrupt of the mask; the bits stay
// latched until acknowledged. A removed board ends the wait.
void handleWaitOnIrqs(RequestContext& request) {
  std::memset(request.output, 0, request.outputSize);
  const std::uint32_t mask = request.in<std::uint32_t>(0);
  const std::uint32_t timeout = request.in<std::uint32_t>(4);
  fpga::Board& board = fpga::boardOf(request.board);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout);
  ++board.view.irqWaiters;
  // The lock is given up while waiting, so other requests can latch or acknowledge bits meanwhile.
  // The condition is checked before the first sleep, so a timeout of 0 still reports bits already
  // latched.
  const bool met = board.interrupts.wait_until(request.lock, deadline, [&] {
    return (board.view.pendingInterrupts & mask) != 0 || !request.board.present;
  });
  --board.view.irqWaiters;
  request.out<std::uint32_t>(0, board.view.pendingInterrupts & mask);
  // 1 means the time ran out. A removed board also counts as met, so the answer can be 0 here with
  // no bits set.
  request.out<std::uint8_t>(4, met ? 0 : 1);
  request.setStatus(0);
}

void handleWriteFlashImage(RequestContext& request) {
  const std::uint8_t* data = pointerAt(request, 0);
  const std::uint32_t bytes = request.in<std::uint32_t>(8);
  if (bytes && !data) return request.setStatus(kStatusInvalidParameter);
  FpgaView& view = fpga::boardOf(request.board).view;
  // The copy replaces the whole previous image. An empty write leaves an image that is present but
  // has no bytes, which is why presence has its own flag.
  view.flashImage.assign(data, data + bytes);
  view.flashImagePresent = true;
  request.setStatus(0);
}

void handleSetFlashValue(RequestContext& request) {
  fpga::boardOf(request.board).view.flashValue = request.in<std::uint32_t>(0);
  request.setStatus(0);
}

void handleGetFlashValue(RequestContext& request) {
  request.out<std::uint32_t>(0, fpga::boardOf(request.board).view.flashValue);
  request.setStatus(0);
}

void handleClearFlashImage(RequestContext& request) {
  FpgaView& view = fpga::boardOf(request.board).view;
  view.flashImage.clear();
  view.flashImagePresent = false;
  request.setStatus(0);
}

}  // namespace cvsim::model
