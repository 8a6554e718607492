// The control API of the boards' FPGA side.
#include "cvsim/fpga.h"

#include "model/boardState.h"
#include "model/fpgaModel.h"
#include "model/model.h"

namespace cvsim {
namespace {

// Hands the action both the board's state and its FPGA part, because publish and setState need the
// two together.
template <typename Action>
auto withFpga(const std::string& board, Action action) {
  return model::model().withBoard(board, [&](model::BoardState& state) {
    model::fpga::Board& fpga = model::fpga::boardOf(state);
    return action(state, fpga);
  });
}

}  // namespace

FpgaView fpgaView(const std::string& board) {
  return withFpga(board, [](model::BoardState&, model::fpga::Board& fpga) { return fpga.view; });
}

void raiseInterrupts(const std::string& board, std::uint32_t mask) {
  withFpga(board, [&](model::BoardState& state, model::fpga::Board& fpga) {
    // Adds to the bits already pending: 1 pending and a mask of 2 give 3.
    fpga.view.pendingInterrupts |= mask;
    // Comes after the change and before the wake-up, so a woken waiter finds both done.
    model::fpga::publish(state, fpga);
    fpga.interrupts.notify_all();
  });
}

void setFpgaState(const std::string& board, std::uint32_t value) {
  withFpga(board, [&](model::BoardState& state, model::fpga::Board& fpga) {
    model::fpga::setState(state, fpga, value);
  });
}

void setControlErrorBits(const std::string& board, std::uint32_t bits) {
  withFpga(board, [&](model::BoardState& state, model::fpga::Board& fpga) {
    fpga.errorBits = bits;
    model::fpga::publish(state, fpga);
  });
}

void setFpgaDeviceGone(const std::string& board, bool gone) {
  withFpga(board, [&](model::BoardState& state, model::fpga::Board& fpga) {
    fpga.gone = gone;
    model::fpga::publish(state, fpga);
  });
}

void setStartReachesRunning(const std::string& board, bool reaches) {
  // Just stores the switch, as setRunOnDownload does: nothing is published and no waiter is woken.
  withFpga(board, [&](model::BoardState&, model::fpga::Board& fpga) { fpga.startReachesRunning = reaches; });
}

void setRunOnDownload(const std::string& board, bool running) {
  withFpga(board, [&](model::BoardState&, model::fpga::Board& fpga) { fpga.runOnDownload = running; });
}

void setInterruptStatusRegister(const std::string& board, std::uint32_t address) {
  withFpga(board, [&](model::BoardState& state, model::fpga::Board& fpga) {
    // The address is kept even while no personality is known, but the view shows it at once only
    // when one is.
    fpga.interruptStatusOverride = address;
    if (fpga.personalityKnown) fpga.view.interruptStatusRegister = address;
    model::fpga::publish(state, fpga);
  });
}

void resetFpgaModel(const std::string& board) {
  withFpga(board, [&](model::BoardState& state, model::fpga::Board& fpga) {
    // Counts threads that are still waiting, so it is carried over the fresh view; a 0 would be
    // wrong until they leave.
    const int waiters = fpga.view.irqWaiters;
    fpga.view = FpgaView{};
    fpga.view.irqWaiters = waiters;
    fpga.errorBits = 0;
    fpga.gone = false;
    // The one switch that is on after a reset.
    fpga.startReachesRunning = true;
    fpga.runOnDownload = false;
    fpga.interruptStatusOverride.reset();
    fpga.personalityKnown = false;
    fpga.startStage = 0;
    // Erased and not set to 0, so that getAttribute reports it as never set. The board's other
    // attributes stay.
    state.attributes.erase(84);
    // Lets blocked waiters look again at the state just reset.
    fpga.interrupts.notify_all();
  });
}

}  // namespace cvsim
