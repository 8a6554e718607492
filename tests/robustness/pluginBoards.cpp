/*
 * These helpers turn a default board index into a working session: the index gives a slot name,
 * the slot name finds the device in the list, and LoopedSession::open takes that device as far as
 * started FIFOs. The lookups read the list as it stands, so it has to be refreshed beforehand. The
 * session methods fold status and time-out into one returned code and report damaged data
 * separately through a flag.
 */
#include "robustness/pluginBoards.h"

#include <thread>

#include "cvsim/dma.h"
#include "cvsim/boardConfig.h"
#include "robustness/boardBitfile.h"

namespace robustness {
namespace {

constexpr size_t kRingDepth = 8192;
// Negative, so a caller testing for a result below zero also catches a time-out whose status did
// not fail.
constexpr int64_t kTimedOut = -52007;

}  // namespace

// Slots start at 2: index 0 is PXI1Slot2 and index 2 is PXI1Slot4.
std::string slotName(unsigned index) { return "PXI1Slot" + std::to_string(2 + index); }

std::string targetClass(unsigned index) {
  static const char* const classes[] = {"PXIe-4521K", "PXIe-4522K", "PXIe-4525K", "PXIe-4526K"};
  return classes[index % 4];
}

cvzeru::IDevice* findDevice(cvzeru::IDeviceList& list, const std::string& slot) {
  for (uint32_t i = 0; i < list.getCount(); ++i) {
    Status status;
    cvzeru::IDevice* device = list.getDevice(i, 0, &status);
    if (device && slot == device->getPxiSlotName()) return device;
  }
  return nullptr;
}

// Refreshes at least once, even with a zero deadline, and checks the condition before the clock,
// so a list that comes right on the last pass still counts. A failed refresh never counts,
// whatever the list holds.
bool refreshUntil(cvzeru::IDeviceList& list, const std::function<bool(cvzeru::IDeviceList&)>& holds,
                  std::chrono::seconds deadline) {
  const auto end = Clock::now() + deadline;
  for (;;) {
    Status status;
    list.refresh(&status);
    if (!status.isFail() && holds(list)) return true;
    if (Clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

std::vector<std::string> listedTokens(cvzeru::IDeviceList& list) {
  std::vector<std::string> tokens;
  for (uint32_t i = 0; i < list.getCount(); ++i) {
    Status status;
    cvzeru::IDevice* device = list.getDevice(i, 0, &status);
    // A position without a device still adds an entry, which keeps the result as long as the list
    // and shows the code.
    tokens.push_back(device ? device->getPersistentToken() : "(none: " + std::to_string(status.code) + ")");
  }
  return tokens;
}

std::unique_ptr<LoopedSession> LoopedSession::open(cvzeru::IDeviceList& list, unsigned index, std::string& problem) {
  cvzeru::IDevice* device = findDevice(list, slotName(index));
  if (!device) {
    problem = "board " + std::to_string(index) + " is not listed";
    return nullptr;
  }
  Status status;
  auto* session = static_cast<cvzeru::IFpgaSession240*>(device->openFpgaSession(kNewestSession, &status));
  if (!session) {
    problem = "openFpgaSession answered " + std::to_string(status.code);
    return nullptr;
  }
  // From here the session object ends with the close.
  std::unique_ptr<LoopedSession> opened(new LoopedSession(session));
  const std::string bitfile = boardBitfile(targetClass(index));
  const std::string board = cvsim::defaultBoard(index).name;
  cvsim::loopFifo(board, kFromHost, kToHost);
  session->open(bitfile.c_str(), kSignature, kBitfileIsText, &status);
  session->findRegister("count", -1, &opened->scalar_, &status);
  bool wasRunning = false;
  session->run(0, &wasRunning, &status);
  session->configureFifo(kToHost, kRingDepth, nullptr, &status);
  session->configureFifo(kFromHost, kRingDepth, nullptr, &status);
  session->startFifo(kToHost, &status);
  session->startFifo(kFromHost, &status);
  // One status runs through all the calls above and is judged once, so the message names the board
  // and code but not the step.
  if (status.isFail()) {
    problem = "opening the session on board " + std::to_string(index) + " answered " + std::to_string(status.code);
    return nullptr;
  }
  return opened;
}

LoopedSession::~LoopedSession() { close(); }

int64_t LoopedSession::close() {
  if (closed_) return 0;
  // Set before the call, because the session object is gone afterwards and neither a second close
  // nor the destructor may touch it.
  closed_ = true;
  Status status;
  session_->close(0, &status);
  return status.code;
}

int64_t LoopedSession::streamBlock(uint64_t first, size_t count, uint32_t timeoutMs, bool& intact) {
  const std::vector<uint64_t> sent = elementPattern(first, count);
  std::vector<uint64_t> received(count);
  Status status;
  bool timedOut = false;
  session_->writeFifoU64(kFromHost, sent.data(), count, timeoutMs, &timedOut, nullptr, &status);
  // A failing status takes precedence over a time-out. Returning here leaves intact as the caller
  // set it and skips a read for elements that were not all written.
  if (status.isFail() || timedOut) return status.isFail() ? status.code : kTimedOut;
  session_->readFifoU64(kToHost, received.data(), count, timeoutMs, &timedOut, nullptr, &status);
  if (status.isFail() || timedOut) return status.isFail() ? status.code : kTimedOut;
  intact = received == sent;
  return 0;
}

int64_t LoopedSession::registerRoundTrip(uint32_t value, bool& intact) {
  Status status;
  session_->writeU32(scalar_, value, false, &status);
  const uint32_t back = session_->readU32(scalar_, false, &status);
  if (status.isFail()) return status.code;
  intact = back == value;
  return 0;
}

}  // namespace robustness
