// Many initialise and finalise cycles with a session each, with the plugin
// kept loaded and with it loaded and unloaded every time: threads,
// descriptors, file mappings and loaded objects stay where the first cycles
// left them.
#include <link.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "plugin/pluginHost.h"
#include "plugin/processCensus.h"
#include "robustness/mappedFiles.h"
#include "robustness/pluginBoards.h"

namespace robustness {
namespace {

constexpr unsigned kCycles = 200;
// Cycles before the census is taken: first uses load and cache for good.
constexpr unsigned kWarmUpCycles = 5;

size_t countLoadedObjects() {
  size_t count = 0;
  dl_iterate_phdr([](dl_phdr_info*, size_t, void* counter) {
    ++*static_cast<size_t*>(counter);
    return 0;
  }, &count);
  return count;
}

struct Census {
  size_t threads, descriptors, mappings, objects;
  bool operator==(const Census&) const = default;
};

Census takeCensus() {
  return {plugintest::countThreads(), plugintest::countDescriptors(), countFileMappings(),
          countLoadedObjects()};
}

std::string describe(const Census& c) {
  return std::to_string(c.threads) + " threads, " + std::to_string(c.descriptors) + " descriptors, " +
         std::to_string(c.mappings) + " file mappings, " + std::to_string(c.objects) + " loaded objects";
}

// One host's whole visit: initialise, a session that streams, finalise.
void cycle(plugintest::PluginHost& plugin, std::string& problem) {
  if (plugin.initialize() != 0) {
    problem = "initialise failed";
    return;
  }
  cvzeru::IDeviceList* list = nullptr;
  if (plugin.getInterface(0, &list) == 0) {
    Status status;
    list->refresh(&status);
    if (auto session = LoopedSession::open(*list, 0, problem)) {
      bool intact = true;
      if (session->streamBlock(1, 512, 5000, intact) < 0 || !intact) problem = "the stream failed";
      if (session->close() < 0) problem = "close failed";
    }
    list->release();
  }
  if (plugin.finalize() != 0) problem = "finalise failed";
}

struct Variant {
  const char* name;
  bool reload;
};

class ResourceCycles : public testing::TestWithParam<Variant> {};

TEST_P(ResourceCycles, NothingGrowsOverTheCycles) {
  std::unique_ptr<plugintest::PluginHost> kept;
  Census warm{};
  for (unsigned i = 0; i < kCycles; ++i) {
    if (i == kWarmUpCycles) {
      warm = takeCensus();
      warm.threads = plugintest::countThreadsSettled();
    }
    std::string problem;
    if (GetParam().reload || !kept) kept = std::make_unique<plugintest::PluginHost>();
    cycle(*kept, problem);
    if (GetParam().reload) kept.reset();
    ASSERT_EQ(problem, "") << "cycle " << i;
  }
  Census last = takeCensus();
  last.threads = plugintest::countThreadsSettledTo(warm.threads);
  std::printf("%s: %u cycles; after %u: %s; after all: %s\n", GetParam().name, kCycles, kWarmUpCycles,
              describe(warm).c_str(), describe(last).c_str());
  EXPECT_EQ(last, warm) << describe(warm) << " became " << describe(last);
}

INSTANTIATE_TEST_SUITE_P(Hosts, ResourceCycles,
                         testing::Values(Variant{"plugin kept loaded", false}, Variant{"dlopen and dlclose", true}),
                         [](const auto& info) { return info.param.reload ? "Reloaded" : "KeptLoaded"; });

}  // namespace
}  // namespace robustness
