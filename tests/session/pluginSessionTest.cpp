// An FPGA session as a host gets it: the built plugin loaded by path, a
// device from its list, openFpgaSession, and the session's slots.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <future>
#include <string>

#include "cvmalenoostrau/include/IDevice.h"
#include "cvmalenoostrau/include/IDeviceList.h"
#include "cvmalenoostrau/include/IFpgaSession.h"
#include "cvmalenoostrau/include/pluginEntryPoints.h"
#include "cvsim/fpga.h"
#include "errors/tStatus.h"
#include "sessionBitfiles.h"

namespace sessiontest {
namespace {

using Status = nCVBREMOS100::tStatus;

// Loads the plugin as a host would and goes through its entry points in order: initialize, get the
// device list, refresh it, take the first device. The tests open their sessions from that device.
class PluginSession : public ::testing::Test {
 protected:
  void SetUp() override {
    // Resolving all symbols at once makes a missing one fail here and not in the middle of a test.
    // The local flag keeps the plugin's symbols out of later lookups by other libraries.
    handle = dlopen(CV_PLUGIN_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle, nullptr) << dlerror();
    initialize = reinterpret_cast<cvzeru::InitializePluginFunction>(dlsym(handle, "cvzeru_initializePlugin"));
    getInterface = reinterpret_cast<cvzeru::GetPluginInterfaceFunction>(dlsym(handle, "cvzeru_getPluginInterface"));
    finalize = reinterpret_cast<cvzeru::FinalizePluginFunction>(dlsym(handle, "cvzeru_finalizePlugin"));
    ASSERT_TRUE(initialize && getInterface && finalize);
    ASSERT_EQ(initialize(), 0);
    ASSERT_EQ(getInterface(0, &list), 0);
    Status status;
    list->refresh(&status);
    ASSERT_EQ(status.code, 0);
    ASSERT_GE(list->getCount(), 1u);
    device = list->getDevice(0, 0, &status);
    ASSERT_NE(device, nullptr);
    // Clears the counters and registers of the model, which the tests compare with fixed numbers.
    cvsim::resetFpgaModel("board0");
  }
  // Runs even when SetUp stopped half way, hence the null checks. The list goes before the plugin
  // is finalized, and the library is unloaded last because the other two calls run code inside it.
  void TearDown() override {
    if (list) list->release();
    if (finalize) finalize();
    if (handle) dlclose(handle);
  }

  void* handle = nullptr;
  cvzeru::InitializePluginFunction initialize = nullptr;
  cvzeru::GetPluginInterfaceFunction getInterface = nullptr;
  cvzeru::FinalizePluginFunction finalize = nullptr;
  cvzeru::IDeviceList* list = nullptr;
  cvzeru::IDevice* device = nullptr;
};

TEST_F(PluginSession, EveryInterfaceLevelUpToSixAndNoFurther) {
  for (uint32_t level = 0; level <= 6; ++level) {
    Status status;
    cvzeru::IFpgaSession* session = device->openFpgaSession(level, &status);
    ASSERT_NE(session, nullptr) << level;
    // The level asked for does not change the version reported, which is 6 for all of them.
    EXPECT_EQ(session->getInterfaceVersion(), 6u);
    session->release();
  }
  Status status;
  EXPECT_EQ(device->openFpgaSession(7, &status), nullptr);
  EXPECT_EQ(status.code, -63193);
}

TEST_F(PluginSession, OpenRegistersAnInterruptAndClose) {
  Status status;
  // The cast is unchecked and relies on level 6 having been asked for.
  auto* session = static_cast<cvzeru::IFpgaSession240*>(device->openFpgaSession(6, &status));
  ASSERT_NE(session, nullptr);
  const std::string text = sessionBitfile();
  session->open(text.c_str(), kSignatureA, 0x40000000, &status);
  ASSERT_EQ(status.code, 0);
  uint32_t counter = 0;
  session->findRegister("count", -1, &counter, &status);
  session->writeU32(counter, 0xC0FFEE, false, &status);
  EXPECT_EQ(session->readU32(counter, false, &status), 0xC0FFEEu);
  // The helper raises the interrupt only once the model reports a waiter, so the call below really
  // blocks and is woken.
  auto raiser = std::async(std::launch::async, [] {
    while (cvsim::fpgaView("board0").irqWaiters == 0) std::this_thread::yield();
    cvsim::raiseInterrupts("board0", 0x1);
  });
  // Starts as true, so the wait has to clear it.
  bool timedOut = true;
  EXPECT_EQ(session->waitOnIrqs(0x1, 0xFFFFFFFF, &timedOut, &status), 0x1u);
  raiser.get();
  EXPECT_FALSE(timedOut);
  session->acknowledgeIrqs(0x1, &status);
  EXPECT_EQ(status.code, 0);
  EXPECT_EQ(cvsim::fpgaView("board0").kernelSessions, 1);
  session->close(0, &status);
  EXPECT_EQ(status.code, 0);
  // The kernel session lives from open to close, so the count falls back to 0. This close also
  // counts as one with reset.
  EXPECT_EQ(cvsim::fpgaView("board0").kernelSessions, 0);
  EXPECT_EQ(cvsim::fpgaView("board0").closesWithReset, 1u);
}

}  // namespace
}  // namespace sessiontest
