// Scalar register access through an open FPGA session against one bare
// read32 or write32 ioctl on the same node, in the same run. The ratio
// (vsIoctl) is what the session, its lock, checks and proxy add to the
// kernel request; extraAllocations counts what the session allocates beyond
// the bare request (the simulated driver's own bookkeeping is in both).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "allocationCounter.h"
#include "cvmalenoostrau/source/pluginSingletons.h"
#include "cvmalenoostrau/source/session/sessionFactoryOstra.h"
#include "cvsim/sandbox.h"
#include "halvex/user/session/FpgaSession.h"
#include "session/sessionBitfiles.h"


namespace {

constexpr const char* kNode = "/dev/cv/board0\\cvmalenoostrak_cvmalenoostra\\0";
constexpr uint32_t kOffset = sessiontest::kRegisterBase + sessiontest::kU32Register;
constexpr unsigned long kRead32 = 0x80208316;
constexpr unsigned long kWrite32 = 0x40208317;

struct Descriptor {
  uint64_t input;
  uint64_t output;
  uint32_t inputSize;
  uint32_t outputSize;
  uint64_t result;
};
static_assert(sizeof(Descriptor) == 32);

struct Bench {
  cvmalenoostrau::PluginSingletons plugin = cvmalenoostrau::buildPluginSingletons();
  cvmalenoostrau::SessionFactoryOstra factory{*plugin.deviceManager, *plugin.pxiLibrary};
  cvzeru::IFpgaSession240* session = nullptr;
  int fd = ::open(kNode, O_RDWR | O_CLOEXEC);
  // One record for the whole run, as a host keeps one across a chain of calls.
  nCVBREMOS100::tStatus status{nCVBREMOS100::tStatus::kShortFormSize};

  Bench() {
    for (const auto& device : plugin.deviceManager->listDevices(nullptr)) {
      if (device->interfacePath != kNode) continue;
      session = new cvzeru::FpgaSession(device, &factory);
    }
    nCVBREMOS100::tStatus status;
    const std::string text = sessiontest::sessionBitfile();
    if (session) session->open(text.c_str(), sessiontest::kSignatureA, 0x40000000, &status);
    if (!session || status.isFail() || fd < 0) {
      std::fprintf(stderr, "bench_registers: no open session (%lld)\n", static_cast<long long>(status.code));
      std::exit(1);
    }
  }
};

Bench& bench() {
  static Bench* instance = new Bench;
  return *instance;
}

void bareRead(int fd) {
  uint32_t input[2] = {kOffset, 0};
  uint32_t output[2] = {};
  Descriptor descriptor{reinterpret_cast<uintptr_t>(input), reinterpret_cast<uintptr_t>(output), 8, 8, 0};
  ::ioctl(fd, kRead32, &descriptor);
  benchmark::DoNotOptimize(output[0]);
}

void bareWrite(int fd, uint32_t value) {
  uint32_t input[3] = {kOffset, value, 0};
  uint32_t output[1] = {};
  Descriptor descriptor{reinterpret_cast<uintptr_t>(input), reinterpret_cast<uintptr_t>(output), 12, 4, 0};
  ::ioctl(fd, kWrite32, &descriptor);
  benchmark::DoNotOptimize(output[0]);
}

// Times `calls` of one kind, and the allocations they made.
template <class Call>
std::pair<double, uint64_t> timed(uint64_t calls, Call call) {
  const uint64_t allocations = allocationCount();
  const auto start = std::chrono::steady_clock::now();
  for (uint64_t i = 0; i < calls; ++i) call(i);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return {seconds, allocationCount() - allocations};
}

template <class SessionCall, class BareCall>
void compare(benchmark::State& state, SessionCall sessionCall, BareCall bareCall) {
  Bench& b = bench();
  uint64_t calls = 0;
  double sessionSeconds = 0, bareSeconds = 0;
  uint64_t sessionAllocations = 0, bareAllocations = 0;
  for (auto _ : state) {
    const auto [s, sa] = timed(64, [&](uint64_t i) { sessionCall(b, i); });
    const auto [r, ra] = timed(64, [&](uint64_t i) { bareCall(b, i); });
    sessionSeconds += s;
    bareSeconds += r;
    sessionAllocations += sa;
    bareAllocations += ra;
    calls += 64;
  }
  if (b.status.isFail()) state.SkipWithError("a register access failed");
  state.counters["vsIoctl"] = sessionSeconds / bareSeconds;
  state.counters["extraAllocations"] =
      (static_cast<double>(sessionAllocations) - static_cast<double>(bareAllocations)) / static_cast<double>(calls);
  state.counters["sessionNs"] = 1e9 * sessionSeconds / static_cast<double>(calls);
  state.counters["ioctlNs"] = 1e9 * bareSeconds / static_cast<double>(calls);
}

void BM_ReadU32(benchmark::State& state) {
  compare(
      state,
      [](Bench& b, uint64_t) { benchmark::DoNotOptimize(b.session->readU32(kOffset, false, &b.status)); },
      [](Bench& b, uint64_t) { bareRead(b.fd); });
}
BENCHMARK(BM_ReadU32);

void BM_WriteU32(benchmark::State& state) {
  compare(
      state,
      [](Bench& b, uint64_t i) { b.session->writeU32(kOffset, static_cast<uint32_t>(i), false, &b.status); },
      [](Bench& b, uint64_t i) { bareWrite(b.fd, static_cast<uint32_t>(i)); });
}
BENCHMARK(BM_WriteU32);

}  // namespace

int main(int argc, char** argv) {
  // The plugin's singletons load the stand-in libraries.
  cvsim::ensureStandinLibraryPath(argc, argv);
  // Before any thread: the sandbox needs a single-threaded process.
  cvsim::SandboxOptions options;
  options.boards = cvsim::defaultBoards(1);
  cvsim::enterSandbox(options);
  bench();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
