// Aliases as a host sees them: each process loads the plugin itself and works
// through its device list and devices.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>

#include "aliases/aliasTestSupport.h"
#include "aliases/childProcesses.h"
#include "aliases/waitingHandler.h"
#include "cvmalenoostrau/include/IDeviceList.h"
#include "cvmalenoostrau/include/pluginEntryPoints.h"
#include "errors/tStatus.h"

namespace {

// The code `setAlias` answers in mode 0 when another device already holds the alias; letter case
// makes no difference, as "Rack1" and "RACK1" collide.
constexpr int32_t kNameCollision = -52013;

// One initialisation of the plugin with a refreshed device list.
class PluginInstance {
 public:
  // The order is fixed: the library is loaded, its entry points are looked up, the plugin is
  // initialised, and only then is the device list requested and refreshed. Each stage throws on
  // failure, so a constructed instance has a list of exactly `kBoardCount` boards and the tests
  // may use any index below that.
  PluginInstance() {
    handle_ = dlopen(CV_PLUGIN_PATH, RTLD_NOW | RTLD_LOCAL);
    if (!handle_) throw std::runtime_error(dlerror());
    finalize_ = reinterpret_cast<cvzeru::FinalizePluginFunction>(dlsym(handle_, cvzeru::kFinalizePluginSymbol));
    auto initialize = reinterpret_cast<cvzeru::InitializePluginFunction>(dlsym(handle_, cvzeru::kInitializePluginSymbol));
    auto getInterface =
        reinterpret_cast<cvzeru::GetPluginInterfaceFunction>(dlsym(handle_, cvzeru::kGetPluginInterfaceSymbol));
    if (initialize() < 0) throw std::runtime_error("the plugin did not initialise");
    if (getInterface(0, &list_) < 0) throw std::runtime_error("no device list");
    nCVBREMOS100::tStatus status;
    list_->refresh(&status);
    if (status.isFail() || list_->getCount() != aliastest::kBoardCount) throw std::runtime_error("no boards");
  }
  // Undoes the constructor in reverse. The list and the finalize function both live in the loaded
  // library, so the list is released first, the plugin finalized next, and the library unloaded
  // last.
  ~PluginInstance() {
    list_->release();
    finalize_();
    dlclose(handle_);
  }
  cvzeru::IDeviceList& list() { return *list_; }
  cvzeru::IDevice& device(unsigned index) {
    nCVBREMOS100::tStatus status;
    return *list_->getDevice(index, 0, &status);
  }

 private:
  void* handle_ = nullptr;
  cvzeru::FinalizePluginFunction finalize_ = nullptr;
  cvzeru::IDeviceList* list_ = nullptr;
};

// A null alias becomes "<null>", so it cannot pass for the empty alias that the tests expect from
// a board without one; building a string from null would be undefined.
std::string aliasOf(cvzeru::IDevice& device) {
  const char* alias = device.getAlias();
  return alias ? alias : "<null>";
}

// Each call starts with a fresh status, so the code returned belongs to this call alone; 0 means
// the alias was set.
int64_t setAlias(cvzeru::IDevice& device, const std::string& alias, uint32_t mode = 0,
                 cvzeru::IDevice** conflicting = nullptr) {
  nCVBREMOS100::tStatus status;
  device.setAlias(alias.c_str(), mode, conflicting, &status);
  return status.code;
}

class HostAliases : public testing::Test {
 protected:
  HostAliases() { aliastest::resetConfiguration(); }
};

TEST_F(HostAliases, FourProcessesSettingAliasesOnTheirOwnBoardsLoseNothing) {
  std::vector<std::function<int()>> writers;
  for (unsigned board = 0; board < 4; ++board) {
    writers.push_back([board] {
      PluginInstance plugin;
      for (unsigned round = 0; round < 50; ++round) {
        const std::string alias = "H" + std::to_string(board) + "R" + std::to_string(round);
        if (setAlias(plugin.device(board), alias) != 0) return 2;
        if (aliasOf(plugin.device(board)) != alias) return 3;
      }
      return 0;
    });
  }
  EXPECT_EQ(aliastest::runChildren(writers), std::vector<int>(4, 0));
  // A new process reads the result, so the aliases must come from what was stored and not from a
  // writer's memory. Board 3 must answer "H3R49", its last of 50 rounds, while board 4, which no
  // writer touched, must still have an empty alias.
  const auto reader = [] {
    PluginInstance plugin;
    for (unsigned board = 0; board < 4; ++board) {
      if (aliasOf(plugin.device(board)) != "H" + std::to_string(board) + "R49") return 2;
    }
    return aliasOf(plugin.device(4)) == "" ? 0 : 3;
  };
  EXPECT_EQ(aliastest::runChildren({reader}), std::vector<int>{0});
}

using aliastest::WaitingHandler;

// Runs `watch` (PluginInstance&, signal) in one process and, once it calls
// signal(), a second process that sets `alias` on `board`; both answer 0.
template <class Watch>
void watchAnotherProcessSetAlias(unsigned board, const std::string& alias, Watch watch) {
  // The pipe exists before the children start, so both of them inherit its two ends. The setter
  // blocks in `read` until the watcher's byte arrives, which puts the change after whatever
  // `watch` did before calling `signal`.
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const auto watcher = [&] {
    PluginInstance plugin;
    const auto signal = [&] {
      const char byte = 1;
      return write(ready[1], &byte, 1) == 1;
    };
    return watch(plugin, signal);
  };
  const auto setter = [&] {
    char byte = 0;
    if (read(ready[0], &byte, 1) != 1) return 2;
    PluginInstance plugin;
    return setAlias(plugin.device(board), alias) == 0 ? 0 : 3;
  };
  // The vector follows the order of the children: first the watcher's result, then the setter's.
  EXPECT_EQ(aliastest::runChildren({watcher, setter}), (std::vector<int>{0, 0}));
  close(ready[0]);
  close(ready[1]);
}

TEST_F(HostAliases, AnotherProcessesAliasReachesTheHostsHandlerAndDevice) {
  watchAnotherProcessSetAlias(2, "FromOther", [](PluginInstance& plugin, auto signal) {
    WaitingHandler handler;
    nCVBREMOS100::tStatus status;
    plugin.list().addChangeHandler(&handler, &status);
    if (status.isFail() || !signal()) return 2;
    // The wait needs a call of the handler as well as the new alias, so an alias that is merely
    // readable without a notification does not pass.
    const bool seen = handler.waitUntil([&] { return aliasOf(plugin.device(2)) == "FromOther"; });
    // `plugin` belongs to the caller and outlives the local handler, so the handler must be
    // removed before this function returns.
    plugin.list().removeChangeHandler(&handler);
    return seen ? 0 : 3;
  });
}

// A handler registered twice and removed once through the list is gone from
// both sides: an alias change no longer reaches it.
TEST_F(HostAliases, ARemovedHandlerHearsNoAliasChange) {
  watchAnotherProcessSetAlias(1, "Heard", [](PluginInstance& plugin, auto signal) {
    WaitingHandler removed;
    WaitingHandler witness;
    nCVBREMOS100::tStatus status;
    plugin.list().addChangeHandler(&removed, &status);
    plugin.list().addChangeHandler(&removed, &status);
    plugin.list().addChangeHandler(&witness, &status);
    plugin.list().removeChangeHandler(&removed);
    if (status.isFail() || !signal()) return 2;
    // Handlers are called in the order they came, so the removed one would
    // have been called before the witness.
    const bool seen = witness.waitUntil([&] { return aliasOf(plugin.device(1)) == "Heard"; });
    plugin.list().removeChangeHandler(&witness);
    if (!seen) return 3;
    return removed.calls() == 0 ? 0 : 4;
  });
}

// Mode 0 refuses an alias held by another device and names that device; mode 1 takes the alias
// over, names the previous holder and leaves it with an empty alias.
TEST_F(HostAliases, AConflictNamesTheOtherDeviceOfTheList) {
  const auto host = [] {
    PluginInstance plugin;
    if (setAlias(plugin.device(0), "Rack1") != 0) return 2;
    cvzeru::IDevice* conflicting = nullptr;
    if (setAlias(plugin.device(1), "RACK1", 0, &conflicting) != kNameCollision) return 3;
    // Comparing addresses relies on the list giving the same device object each time an index is
    // asked for.
    if (conflicting != &plugin.device(0) || aliasOf(plugin.device(1)) != "") return 4;
    // Cleared so that the next check proves the second call filled it in, not the first.
    conflicting = nullptr;
    if (setAlias(plugin.device(1), "RACK1", 1, &conflicting) != 0 || conflicting != &plugin.device(0)) return 5;
    if (aliasOf(plugin.device(1)) != "RACK1" || aliasOf(plugin.device(0)) != "") return 6;
    nCVBREMOS100::tStatus refused;
    // A refused text must leave the alias set before it in place.
    plugin.device(1).setAlias("not valid", 0, nullptr, &refused);
    return refused.code == -63180 && aliasOf(plugin.device(1)) == "RACK1" ? 0 : 7;
  };
  EXPECT_EQ(aliastest::runChildren({host}), std::vector<int>{0});
}

// One state of the alias file: `plant` creates it, `unprivileged` makes the child give up its
// rights before it loads the plugin, and `setCode` is what a change of alias must then answer.
// `name` only labels a failure.
struct DamagedFile {
  const char* name;
  std::function<void()> plant;
  bool unprivileged;
  int32_t setCode;
};

// The boards are listed and opened whatever the alias file holds; a change of
// alias reports the file's failure, and the file stays as it was.
TEST_F(HostAliases, ADamagedOrUnwritableFileCostsTheAliasesOnly) {
  const std::string path = aliastest::kConfigurationPath;
  const std::vector<DamagedFile> cases = {
      {"nullDocument", [&] { std::ofstream(path) << "null\n"; }, false, -52004},
      {"directory", [&] { mkdir(path.c_str(), 0755); }, false, -52006},
      {"readOnlyForTheUser", [&] { std::ofstream(path) << R"({"version":1,"devices":{}})"; }, true, -52006},
  };
  for (const DamagedFile& damaged : cases) {
    aliastest::resetConfiguration();
    damaged.plant();
    const std::string before = aliastest::readConfiguration();
    const auto host = [&] {
      // The group ids go first, because a process that has given up its user id may no longer
      // change them. This happens in the child, so the parent keeps the rights to clean up.
      if (damaged.unprivileged && (setresgid(65534, 65534, 65534) != 0 || setresuid(65534, 65534, 65534) != 0)) {
        return 2;
      }
      PluginInstance plugin;  // throws when the plugin does not start or lists no board
      for (unsigned index = 0; index < aliastest::kBoardCount; ++index) {
        if (aliasOf(plugin.device(index)) != "") return 3;
      }
      return setAlias(plugin.device(0), "Bench") == damaged.setCode ? 0 : 4;
    };
    EXPECT_EQ(aliastest::runChildren({host}), std::vector<int>{0}) << damaged.name;
    EXPECT_EQ(aliastest::readConfiguration(), before) << damaged.name;
    // Removes the planted directory; on a regular file `rmdir` fails and changes nothing.
    rmdir(path.c_str());
  }
  aliastest::resetConfiguration();
}

}  // namespace
