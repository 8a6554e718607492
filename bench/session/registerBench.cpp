// What a register access through an open FPGA session costs beyond its parts,
// all measured in one run on the simulated board: the bare read32 request on
// the node, the same request inside one uncontended read lock of the board's
// lock class, the session's readU32 and writeU32, and one real system call for
// scale. Then several threads reading registers of the one board at once.
// Each kind runs in short interleaved rounds. Its own figure is its quickest
// round: on a shared machine that is the round a neighbour disturbed least.
// What the session costs beyond the bare request is the median of the
// differences between rounds that ran side by side.
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <thread>
#include <vector>

#include "allocationCounter.h"
#include "cvmalenoostrau/source/pluginSingletons.h"
#include "cvmalenoostrau/source/session/sessionFactoryOstra.h"
#include "cvsim/control.h"
#include "cvsim/sandbox.h"
#include "halvex/shared/rwlock/ReaderWriterLock.h"
#include "halvex/user/session/FpgaSession.h"
#include "session/sessionBitfiles.h"

namespace {

constexpr const char* kNode = "/dev/cv/board0\\cvmalenoostrak_cvmalenoostra\\0";
constexpr uint32_t kOffset = sessiontest::kRegisterBase + sessiontest::kU32Register;
constexpr unsigned long kRead32 = 0x80208316;
constexpr unsigned long kWrite32 = 0x40208317;
constexpr double kExtraGoalNs = 5.0;
constexpr int kRounds = 101;
constexpr uint64_t kCallsPerRound = 4000;

struct Descriptor {
  uint64_t input;
  uint64_t output;
  uint32_t inputSize;
  uint32_t outputSize;
  uint64_t result;
};
static_assert(sizeof(Descriptor) == 32);

using Session = cvzeru::IFpgaSession240;

struct Board {
  cvmalenoostrau::PluginSingletons plugin = cvmalenoostrau::buildPluginSingletons();
  cvmalenoostrau::SessionFactoryOstra factory{*plugin.deviceManager, *plugin.pxiLibrary};
  Session* session = nullptr;
  int node = ::open(kNode, O_RDWR | O_CLOEXEC);
  int null = ::open("/dev/null", O_RDWR | O_CLOEXEC);

  Board() {
    for (const auto& device : plugin.deviceManager->listDevices(nullptr)) {
      if (device->interfacePath == kNode) session = new cvzeru::FpgaSession(device, &factory);
    }
    nCVBREMOS100::tStatus status;
    const std::string text = sessiontest::sessionBitfile();
    if (session) session->open(text.c_str(), sessiontest::kSignatureA, 0x40000000, &status);
    if (!session || status.isFail() || node < 0 || null < 0) {
      std::fprintf(stderr, "bench_registers: no open session (%lld)\n", static_cast<long long>(status.code));
      std::exit(1);
    }
  }
};

uint32_t bareRead(int fd) {
  uint32_t input[2] = {kOffset, 0};
  uint32_t output[2] = {};
  Descriptor descriptor{reinterpret_cast<uintptr_t>(input), reinterpret_cast<uintptr_t>(output), 8, 8, 0};
  ::ioctl(fd, kRead32, &descriptor);
  return output[0];
}

void bareWrite(int fd, uint32_t value) {
  uint32_t input[3] = {kOffset, value, 0};
  uint32_t output[1] = {};
  Descriptor descriptor{reinterpret_cast<uintptr_t>(input), reinterpret_cast<uintptr_t>(output), 12, 4, 0};
  ::ioctl(fd, kWrite32, &descriptor);
}

// Straight to the kernel, past any interposer: /dev/null refuses the request.
void realSystemCall(int fd) {
  Descriptor descriptor{};
  ::syscall(SYS_ioctl, fd, kRead32, &descriptor);
}

struct Kind {
  Kind(const char* name, std::function<void(uint64_t)> call) : name(name), call(std::move(call)) {}

  const char* name;
  std::function<void(uint64_t)> call;
  std::vector<double> roundNs;
  uint64_t allocations = 0;
  uint64_t calls = 0;

  void round() {
    const uint64_t before = allocationCount();
    const auto start = std::chrono::steady_clock::now();
    for (uint64_t i = 0; i < kCallsPerRound; ++i) call(i);
    const double ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
    allocations += allocationCount() - before;
    calls += kCallsPerRound;
    roundNs.push_back(ns / static_cast<double>(kCallsPerRound));
  }
  double quickestNs() const { return *std::min_element(roundNs.begin(), roundNs.end()); }
  double allocationsPerCall() const { return static_cast<double>(allocations) / static_cast<double>(calls); }
};

// What one kind costs beyond another: the median over the rounds of the
// difference between their rounds, which ran next to each other. A neighbour
// that slows a stretch of rounds slows both sides of each difference alike.
double medianExtraNs(const Kind& kind, const Kind& base) {
  std::vector<double> differences;
  for (size_t r = 0; r < kind.roundNs.size() && r < base.roundNs.size(); ++r)
    differences.push_back(kind.roundNs[r] - base.roundNs[r]);
  std::sort(differences.begin(), differences.end());
  return differences[differences.size() / 2];
}

const char* verdict(bool met) { return met ? "met" : "NOT MET"; }

// Calls per second of each of `threads` threads running `read` (given the
// thread's index) for the same span, all started together.
template <class Read>
double perThreadRate(unsigned threads, std::chrono::milliseconds span, Read read) {
  std::atomic<unsigned> ready{0};
  std::atomic<bool> go{false}, stop{false};
  std::vector<uint64_t> counts(threads);
  std::vector<std::thread> readers;
  for (unsigned t = 0; t < threads; ++t) {
    readers.emplace_back([&, t] {
      ready.fetch_add(1);
      while (!go.load()) std::this_thread::yield();
      uint64_t calls = 0;
      while (!stop.load(std::memory_order_relaxed)) {
        for (int i = 0; i < 64; ++i) read(t);
        calls += 64;
      }
      counts[t] = calls;
    });
  }
  while (ready.load() != threads) std::this_thread::yield();
  const auto start = std::chrono::steady_clock::now();
  go.store(true);
  std::this_thread::sleep_for(span);
  stop.store(true);
  for (auto& reader : readers) reader.join();
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  uint64_t total = 0;
  for (uint64_t count : counts) total += count;
  return static_cast<double>(total) / seconds / threads;
}

// Session reads on one clone per thread, and the bare request for comparison:
// what the simulated driver itself allows in parallel.
void runThreads(Board& board) {
  constexpr std::chrono::milliseconds kSpan{300};
  constexpr unsigned kMostThreads = 8;
  std::vector<Session*> clones;
  for (unsigned i = 0; i < kMostThreads; ++i) {
    nCVBREMOS100::tStatus status;
    clones.push_back(static_cast<Session*>(board.session->clone(&status)));
    if (status.isFail()) {
      std::fprintf(stderr, "bench_registers: clone failed (%lld)\n", static_cast<long long>(status.code));
      std::exit(1);
    }
  }
  std::vector<nCVBREMOS100::tStatus> statuses(kMostThreads, nCVBREMOS100::tStatus(nCVBREMOS100::tStatus::kShortFormSize));
  const auto sessionRead = [&](unsigned t) { clones[t]->readU32(kOffset, false, &statuses[t]); };
  const auto bareReadOnNode = [&](unsigned) { bareRead(board.node); };
  std::printf("threads reading registers of one board (session: one clone per thread)\n");
  const double sessionSingle = perThreadRate(1, kSpan, sessionRead);
  const double bareSingle = perThreadRate(1, kSpan, bareReadOnNode);
  for (unsigned threads : {1u, 2u, 4u, 8u}) {
    const double session = threads == 1 ? sessionSingle : perThreadRate(threads, kSpan, sessionRead);
    const double bare = threads == 1 ? bareSingle : perThreadRate(threads, kSpan, bareReadOnNode);
    std::printf("  %u thread%s  session %6.2f M/s per thread, %.2f of one thread;  bare request %.2f of one thread"
                "   (reported, no goal)\n",
                threads, threads == 1 ? " " : "s", session / 1e6, session / sessionSingle, bare / bareSingle);
  }
  for (const auto& status : statuses) {
    if (status.isFail()) {
      std::fprintf(stderr, "bench_registers: a threaded read failed (%lld)\n", static_cast<long long>(status.code));
      std::exit(1);
    }
  }
  for (Session* clone : clones) clone->release();
}

void run(Board& board) {
  nCVBREMOS100::tStatus lockStatus;
  cvzeru::ReaderWriterLock lock(lockStatus);
  // One record for the whole run, as a host keeps one across a chain of calls.
  nCVBREMOS100::tStatus status(nCVBREMOS100::tStatus::kShortFormSize);
  volatile uint32_t sink = 0;
  Kind kinds[] = {
      {"bare read32 request", [&](uint64_t) { sink = bareRead(board.node); }},
      {"bare read32 request in read lock",
       [&](uint64_t) {
         lock.lockRead();
         sink = bareRead(board.node);
         lock.unlockRead();
       }},
      {"session readU32", [&](uint64_t) { sink = board.session->readU32(kOffset, false, &status); }},
      {"bare write32 request in read lock",
       [&](uint64_t i) {
         lock.lockRead();
         bareWrite(board.node, static_cast<uint32_t>(i));
         lock.unlockRead();
       }},
      {"session writeU32",
       [&](uint64_t i) { board.session->writeU32(kOffset, static_cast<uint32_t>(i), false, &status); }},
      {"real system call", [&](uint64_t) { realSystemCall(board.null); }},
  };
  for (Kind& kind : kinds) kind.round();  // warm-up, not counted
  for (Kind& kind : kinds) kind.roundNs.clear(), kind.allocations = 0, kind.calls = 0;
  for (int r = 0; r < kRounds; ++r)
    for (Kind& kind : kinds) kind.round();
  if (status.isFail() || lockStatus.isFail()) {
    std::fprintf(stderr, "bench_registers: an access failed (%lld)\n", static_cast<long long>(status.code));
    std::exit(1);
  }

  std::printf("register access, quickest of %d rounds of %llu calls (beyond: median of side-by-side rounds)\n", kRounds,
              static_cast<unsigned long long>(kCallsPerRound));
  for (Kind& kind : kinds) std::printf("  %-36s %8.1f ns\n", kind.name, kind.quickestNs());
  const struct {
    const char* name;
    Kind& session;
    Kind& bare;
  } goals[] = {{"readU32 beyond request in lock", kinds[2], kinds[1]},
               {"writeU32 beyond request in lock", kinds[4], kinds[3]}};
  for (const auto& goal : goals) {
    const double extra = medianExtraNs(goal.session, goal.bare);
    std::printf("  %-36s %8.1f ns   goal <= %.0f ns   %s\n", goal.name, extra, kExtraGoalNs,
                verdict(extra <= kExtraGoalNs));
  }
  for (const auto& goal : goals) {
    const double extra = goal.session.allocationsPerCall() - goal.bare.allocationsPerCall();
    std::printf("  %-36s %8.3f      goal 0            %s\n",
                (std::string(goal.session.name) + " allocations/call").c_str(), extra, verdict(extra <= 0));
  }

  runThreads(board);
}

}  // namespace

int main(int argc, char** argv) {
  // The plugin's singletons load the stand-in libraries.
  cvsim::ensureStandinLibraryPath(argc, argv);
  // Before any thread: the sandbox needs a single-threaded process.
  cvsim::SandboxOptions options;
  options.boards = cvsim::defaultBoards(1);
  cvsim::enterSandbox(options);
  // The real driver keeps no log, and nothing here reads it; bare and
  // session figures both run without it.
  cvsim::setRequestLogCapacity(0);
  run(*new Board);
  return 0;
}
