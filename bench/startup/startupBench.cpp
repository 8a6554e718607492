// Start-up on many boards: the plugin loaded by path as a host loads it, then
// cvzeru_initializePlugin through the first device-list refresh, timed, on
// 1 to 128 simulated boards. The goals: 64 boards in at most 8 times the time
// of 8 (start-up grows linearly) and in at most 10 ms. Also shows the files
// opened per board during that time, and the same for boards outside a
// chassis, whose tokens fall back to the PCI slot path.
#include <dlfcn.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "cvmalenoostrau/include/IDeviceList.h"
#include "cvmalenoostrau/include/pluginEntryPoints.h"
#include "cvsim/control.h"
#include "cvsim/sandbox.h"
#include "errors/tStatus.h"
#include "openCounter.h"

namespace {

constexpr double kGoalMilliseconds64 = 10.0;
constexpr double kGoalRatio64To8 = 8.0;
constexpr unsigned kRepetitions = 7;

struct Plugin {
  void* handle = nullptr;
  cvzeru::InitializePluginFunction initialize = nullptr;
  cvzeru::GetPluginInterfaceFunction getInterface = nullptr;
  cvzeru::FinalizePluginFunction finalize = nullptr;

  bool load() {
    handle = ::dlopen(CV_PLUGIN_PATH, RTLD_NOW | RTLD_LOCAL);
    if (!handle) return false;
    initialize = reinterpret_cast<cvzeru::InitializePluginFunction>(::dlsym(handle, cvzeru::kInitializePluginSymbol));
    getInterface =
        reinterpret_cast<cvzeru::GetPluginInterfaceFunction>(::dlsym(handle, cvzeru::kGetPluginInterfaceSymbol));
    finalize = reinterpret_cast<cvzeru::FinalizePluginFunction>(::dlsym(handle, cvzeru::kFinalizePluginSymbol));
    return initialize && getInterface && finalize;
  }
};

struct StartUp {
  double milliseconds = 0;
  uint64_t opens = 0;
  uint32_t devices = 0;
  bool failed = false;
};

// One start-up as a host makes it; the list and the plugin are let go after
// the clock stopped.
StartUp startOnce(const Plugin& plugin) {
  StartUp result;
  cvzeru::IDeviceList* list = nullptr;
  nCVBREMOS100::tStatus status;
  const uint64_t opensBefore = fileOpenCount();
  const auto start = std::chrono::steady_clock::now();
  const int32_t initialized = plugin.initialize();
  if (initialized == 0 && plugin.getInterface(0, &list) == 0 && list) list->refresh(&status);
  const auto end = std::chrono::steady_clock::now();
  result.opens = fileOpenCount() - opensBefore;
  result.milliseconds = std::chrono::duration<double, std::milli>(end - start).count();
  result.failed = initialized != 0 || !list || status.code < 0;
  if (list) {
    result.devices = list->getCount();
    list->release();
  }
  plugin.finalize();
  return result;
}

enum class Placement { inChassis, outsideChassis };

void setBoards(unsigned count, Placement placement = Placement::inChassis) {
  for (const std::string& name : cvsim::boardNames()) cvsim::removeBoard(name);
  for (cvsim::BoardConfig board : cvsim::defaultBoards(count)) {
    if (placement == Placement::outsideChassis) board.pxi.reset();
    cvsim::addBoard(board);
  }
}

// The median of several start-ups, with the opens of the last.
StartUp measure(const Plugin& plugin, unsigned boards, Placement placement) {
  setBoards(boards, placement);
  startOnce(plugin);  // nothing below is a first time
  std::vector<double> times;
  StartUp last;
  for (unsigned i = 0; i < kRepetitions; ++i) {
    last = startOnce(plugin);
    if (last.failed || last.devices != boards) {
      last.failed = true;
      return last;
    }
    times.push_back(last.milliseconds);
  }
  std::sort(times.begin(), times.end());
  last.milliseconds = times[times.size() / 2];
  return last;
}

bool report(const StartUp& result, unsigned boards) {
  if (result.failed) {
    std::fprintf(stderr, "bench_startup: start-up on %u boards failed (%u devices)\n", boards, result.devices);
    return false;
  }
  std::printf("%8u %12.3f %14.1f\n", boards, result.milliseconds, static_cast<double>(result.opens) / boards);
  return true;
}

const char* verdict(bool met) { return met ? "met" : "not met"; }

}  // namespace

int main(int argc, char** argv) {
  // Before any thread: the stand-ins on the loader's path, then the sandbox.
  cvsim::ensureStandinLibraryPath(argc, argv);
  cvsim::enterSandbox(cvsim::SandboxOptions{{}});
  Plugin plugin;
  if (!plugin.load()) {
    std::fprintf(stderr, "bench_startup: cannot load the plugin: %s\n", ::dlerror());
    return 1;
  }
  std::printf("start-up: initialize through the first refresh, median of %u\n", kRepetitions);
  std::printf("%8s %12s %14s\n", "boards", "ms", "opens/board");
  double at8 = 0, at64 = 0;
  for (const unsigned boards : {1u, 8u, 16u, 64u, 128u}) {
    const StartUp result = measure(plugin, boards, Placement::inChassis);
    if (!report(result, boards)) return 1;
    if (boards == 8) at8 = result.milliseconds;
    if (boards == 64) at64 = result.milliseconds;
  }
  const double ratio = at64 / at8;
  std::printf("64 boards: %.3f ms, goal at most %.0f ms: %s\n", at64, kGoalMilliseconds64,
              verdict(at64 <= kGoalMilliseconds64));
  std::printf("64 boards against 8: %.2fx, goal at most %.0fx: %s\n", ratio, kGoalRatio64To8,
              verdict(ratio <= kGoalRatio64To8));
  std::printf("boards outside a chassis (tokens from the PCI slot path):\n");
  for (const unsigned boards : {8u, 64u, 128u}) {
    if (!report(measure(plugin, boards, Placement::outsideChassis), boards)) return 1;
  }
  setBoards(0);
  return 0;
}
