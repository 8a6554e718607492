// The PXI stand-in keeps its registry for the life of the library; holding
// the library for the whole test process keeps that registry reachable while
// the plugin loads and unloads it for every initialisation.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include "plugin/childProcess.h"

namespace plugintest {
namespace {

class HoldPxiStandin : public testing::Environment {
 public:
  void SetUp() override {
    if (childScenario() == kUnheldStandinScenario) return;
    handle_ = dlopen("libcvulmo.so.1", RTLD_NOW | RTLD_GLOBAL);
  }

 private:
  void* handle_ = nullptr;
};

[[maybe_unused]] testing::Environment* const holdPxiStandin = testing::AddGlobalTestEnvironment(new HoldPxiStandin);

}  // namespace
}  // namespace plugintest
