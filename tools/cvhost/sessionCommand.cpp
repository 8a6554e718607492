#include "sessionCommand.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "bitfileGenerator.h"
#include "bitfileSpec.h"
#include "boardLookup.h"
#include "cvmalenoostrau/include/IFpgaSession.h"
#include "cvmalenoostrau/include/sessionFlags.h"
#include "cvsim/fpga.h"
#include "errors/tStatus.h"
#include "statusText.h"

namespace cvhost {
namespace {

constexpr const char* kSignature = "0123456789ABCDEF0123456789ABCDEF";
constexpr uint32_t kInterrupt = 0x1;
constexpr uint32_t kWaitMilliseconds = 10000;
constexpr auto kRaiseAfter = std::chrono::seconds(5);

std::string hex8(uint32_t value) {
  char text[11];
  std::snprintf(text, sizeof text, "0x%08X", value);
  return text;
}

// "Model=CV PXIe-4521K;..." is compiled for the target class "PXIe-4521K".
std::string targetClassOf(const std::string& token) {
  const std::string prefix = "Model=CV ";
  if (token.compare(0, prefix.size(), prefix) != 0) return "";
  return token.substr(prefix.size(), token.find(';') - prefix.size());
}

std::string demoBitfile(const std::string& targetClass) {
  cvbitfilegen::BitfileSpec spec = cvbitfilegen::minimalSpec();
  spec.signature = kSignature;
  spec.targetClass = targetClass;
  spec.autoRunWhenDownloaded = false;
  spec.registers.push_back({.name = "counter", .offset = 0x100, .type = cvbitfilegen::TypeSpec::scalar("U32")});
  return cvbitfilegen::generateBitfile(spec);
}

bool failed(const nCVBREMOS100::tStatus& status, const char* step, std::ostream& out) {
  if (status.isNotFatal()) return false;
  out << step << " failed: " << statusText(status) << "\n";
  return true;
}

int useSession(cvzeru::IFpgaSession240& session, const std::string& simBoard, std::ostream& out) {
  nCVBREMOS100::tStatus status;
  out << "FPGA state " << session.getFpgaState(&status) << " (2: running)\n";
  uint32_t counter = 0;
  nCVBREMOS100::tStatus lookup;
  session.findRegister("counter", -1, &counter, &lookup);
  if (lookup.isFail()) {
    out << "no register \"counter\" in the bitfile: no register access\n";
  } else {
    session.writeU32(counter, 0xC0FFEE, false, &status);
    const uint32_t value = session.readU32(counter, false, &status);
    if (failed(status, "register access", out)) return 1;
    out << "register \"counter\" at " << hex8(counter) << ": wrote 0x00C0FFEE, read " << hex8(value) << "\n";
  }
  bool timedOut = false;
  session.waitOnIrqs(kInterrupt, 10, &timedOut, &status);
  out << "wait 10 ms for interrupt 0x1: " << (timedOut ? "timed out" : "asserted") << "\n";
  std::thread fpga([&] {
    // The simulated FPGA raises the interrupt a moment after the wait begins,
    // or at the latest when the wait is due to have begun.
    const auto latest = std::chrono::steady_clock::now() + kRaiseAfter;
    while (cvsim::fpgaView(simBoard).irqWaiters == 0 && std::chrono::steady_clock::now() < latest)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    cvsim::raiseInterrupts(simBoard, kInterrupt);
  });
  const uint32_t asserted = session.waitOnIrqs(kInterrupt, kWaitMilliseconds, &timedOut, &status);
  fpga.join();
  if (!timedOut) session.acknowledgeIrqs(asserted, &status);
  if (failed(status, "interrupt wait", out)) return 1;
  if (timedOut) {
    out << "no interrupt within " << kWaitMilliseconds << " ms\n";
    return 1;
  }
  out << "waited for interrupt 0x1 that the board raised: asserted " << hex8(asserted) << ", acknowledged\n";
  return 0;
}

}  // namespace

int runSession(PluginLoader& plugin, const std::string& board, const std::string& bitfile, std::ostream& out,
               std::ostream& errors) {
  cvzeru::IDeviceList* list = plugin.openDeviceList();
  nCVBREMOS100::tStatus status;
  cvzeru::IDevice* device = findBoard(*list, board);
  if (!device) {
    list->release();
    errors << "cvhost: no board " << board << " (see cvhost list)\n";
    return 1;
  }
  const std::string token = device->getPersistentToken();
  const std::string simBoard = simBoardOf(*device);
  if (simBoard.empty()) {
    list->release();
    errors << "cvhost: " << token << " is no simulated board (run under cvsim run)\n";
    return 1;
  }
  auto* session = static_cast<cvzeru::IFpgaSession240*>(
      device->openFpgaSession(cvzeru::host::kNewestFpgaSessionInterface, &status));
  list->release();
  if (!session || failed(status, "openFpgaSession", out)) return 1;
  out << "session on " << token << "\n";
  if (bitfile.empty()) {
    const std::string text = demoBitfile(targetClassOf(token));
    session->open(text.c_str(), kSignature, cvzeru::host::kOpenFlagBitfileIsText, &status);
    if (status.isNotFatal()) out << "opened with a generated bitfile (" << text.size() << " bytes of XML)\n";
  } else {
    // The user's file is taken as it is: its own signature is the expected one.
    session->open(bitfile.c_str(), "", cvzeru::host::kOpenFlagSkipSignatureCheck, &status);
    if (status.isNotFatal()) out << "opened with " << bitfile << "\n";
  }
  int result = 1;
  if (!failed(status, "open", out)) result = useSession(*session, simBoard, out);
  nCVBREMOS100::tStatus closing;
  session->close(0, &closing);
  if (failed(closing, "close", out)) return 1;
  out << "closed\n";
  return result;
}

}  // namespace cvhost
