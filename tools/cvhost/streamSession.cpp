/*
 * Builds a bitfile with a loopable FIFO pair and times a round trip through it. streamThrough
 * loops the pair, then a writer thread sends consecutive numbers while the calling thread reads
 * and compares them, since the stream can be far larger than the rings. Each side keeps its own
 * status, and the writer's is looked at only after the join. Progress follows the reader's count.
 */
#include "streamSession.h"

#include <chrono>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "bitfileGenerator.h"
#include "bitfileSpec.h"
#include "cvsim/dma.h"
#include "errors/tStatus.h"
#include "statusText.h"

namespace cvhost {
namespace {

using Status = nCVBREMOS100::tStatus;

constexpr uint32_t kToHost = 0;
constexpr uint32_t kFromHost = 1;
constexpr uint32_t kTimeout = 10000;
constexpr uint64_t kRingElements = uint64_t{1} << 20;  // 8 MiB of U64 per ring
// 512 KiB of U64, so 16 blocks fill a ring.
constexpr uint64_t kBlockElements = uint64_t{1} << 16;
constexpr uint64_t kMiB = uint64_t{1} << 20;
constexpr int kBarWidth = 40;

void check(const Status& status, const char* what) {
  if (status.isFail()) throw std::runtime_error(std::string(what) + " failed: " + statusText(status));
}

void drawBar(std::ostream& out, uint64_t done, uint64_t total) {
  // Rounds down: 64 of 256 MiB gives 64 * 40 / 256 = 10 marks and 30 dots. The total must not be
  // zero.
  const int filled = static_cast<int>(done * kBarWidth / total);
  out << "[" << std::string(filled, '#') << std::string(kBarWidth - filled, '.') << "] " << done / kMiB << "/"
      << total / kMiB << " MiB";
}

// On a terminal the bar is redrawn in place; in a log it is a whole line at
// every quarter.
class Progress {
 public:
  Progress(std::ostream& out, uint64_t totalBytes, bool inPlace) : out_(out), total_(totalBytes), inPlace_(inPlace) {}
  void update(uint64_t doneBytes, bool blockBoundary) {
    if (inPlace_) {
      if (!blockBoundary && doneBytes != total_) return;
      out_ << "\r";
      drawBar(out_, doneBytes, total_);
      out_ << std::flush;
      return;
    }
    // A block can pass more than one quarter: with 1 MiB in total the first block gives 2, so
    // quarter 1 gets no line and two lines appear in all.
    const uint64_t quarter = doneBytes * 4 / total_;
    if (quarter <= quartersShown_) return;
    quartersShown_ = quarter;
    drawBar(out_, doneBytes, total_);
    out_ << "\n" << std::flush;
  }
  void finish() {
    if (inPlace_) out_ << "\n";
  }

 private:
  std::ostream& out_;
  uint64_t total_;
  bool inPlace_;
  uint64_t quartersShown_ = 0;
};

}  // namespace

std::string streamBitfile(const std::string& targetClass) {
  cvbitfilegen::BitfileSpec spec = cvbitfilegen::minimalSpec();
  spec.targetClass = targetClass;
  spec.signature = kStreamSignature;
  spec.autoRunWhenDownloaded = false;
  cvbitfilegen::addLoopableFifoPair(spec);
  return cvbitfilegen::generateBitfile(spec);
}

int streamThrough(cvzeru::IFpgaSession240& session, const std::string& board, uint64_t mebibytes,
                  std::ostream& out, bool drawInPlace) {
  Status status;
  // The simulated FPGA hands back whatever the host writes.
  cvsim::loopFifo(board, kFromHost, kToHost);
  session.configureFifo(kToHost, kRingElements, nullptr, &status);
  session.configureFifo(kFromHost, kRingElements, nullptr, &status);
  check(status, "configureFifo");

  // Counted in elements and cut to whole blocks, as both loops move only whole blocks: 1 MiB is
  // 131072 elements, or 2 blocks.
  const uint64_t total = mebibytes * kMiB / sizeof(uint64_t) / kBlockElements * kBlockElements;
  Status writeFailure;  // read after the join
  const auto start = std::chrono::steady_clock::now();
  std::thread writer([&] {
    std::vector<uint64_t> block(kBlockElements);
    Status writeStatus;
    bool timedOut = false;
    for (uint64_t sent = 0; sent < total && !writeStatus.isFail(); sent += kBlockElements) {
      for (uint64_t i = 0; i < kBlockElements; ++i) block[i] = sent + i;
      session.writeFifoU64(kFromHost, block.data(), kBlockElements, kTimeout, &timedOut, nullptr, &writeStatus);
      // A timeout arrives in a flag of its own; the code carries it into the status that the loop
      // and the later merge use.
      if (timedOut) writeStatus.setCode(-52007);
    }
    writeFailure.merge(writeStatus);
  });
  std::vector<uint64_t> block(kBlockElements);
  Progress progress(out, total * 8, drawInPlace);
  uint64_t received = 0, mismatches = 0;
  bool timedOut = false;
  while (received < total && !status.isFail() && !timedOut) {
    session.readFifoU64(kToHost, block.data(), kBlockElements, kTimeout, &timedOut, nullptr, &status);
    // Element n must hold n, so the second block starts at 65536 on both sides.
    for (uint64_t i = 0; i < kBlockElements; ++i) mismatches += block[i] != received + i;
    received += kBlockElements;
    // The boundary falls every 16 blocks, or 8 MiB, which keeps redraws in place rare.
    progress.update(received * 8, received % (16 * kBlockElements) == 0);
  }
  // Must precede the checks: if one threw while the thread was still joinable, its destructor
  // would call std::terminate.
  writer.join();
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  progress.finish();
  check(status, "readFifoU64");
  if (timedOut) throw std::runtime_error("the read timed out");
  check(writeFailure, "writeFifoU64");
  char line[160];
  std::snprintf(line, sizeof line, "streamed %llu MiB in %.2f s: %.0f MiB/s, %s\n",
                static_cast<unsigned long long>(total * 8 / kMiB), seconds, total * 8.0 / kMiB / seconds,
                mismatches ? "DATA CORRUPTED" : "every element intact");
  out << line;
  return mismatches ? 1 : 0;
}

}  // namespace cvhost
