// An initialised plugin with one refreshed device list.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "errors/tStatus.h"
#include "plugin/pluginHost.h"

namespace plugintest {

class InitialisedPlugin : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(plugin.initialize(), 0);
    ASSERT_EQ(plugin.getInterface(0, &list), 0);
    ASSERT_NE(list, nullptr);
  }
  void TearDown() override {
    // GoogleTest runs this even when an assertion stopped SetUp early, so the list may still be
    // null. It is released before finalize, while the plugin is still initialised.
    if (list) list->release();
    EXPECT_EQ(plugin.finalize(), 0);
  }

  void refresh() {
    nCVBREMOS100::tStatus status;
    list->refresh(&status);
    // A fatal assertion returns from this helper alone; the calling test runs on with the failure
    // recorded.
    ASSERT_EQ(status.code, 0);
  }

  cvzeru::IDevice* device(uint32_t index) {
    nCVBREMOS100::tStatus status;
    cvzeru::IDevice* found = list->getDevice(index, 0, &status);
    EXPECT_EQ(status.code, 0);
    return found;
  }

  // The device whose token holds `text`, or null.
  cvzeru::IDevice* deviceWithToken(const std::string& text) {
    for (uint32_t i = 0; i < list->getCount(); ++i) {
      // The first match in index order wins, so a text found in several tokens gives the lowest
      // index.
      if (std::string(device(i)->getPersistentToken()).find(text) != std::string::npos) return device(i);
    }
    return nullptr;
  }

  PluginHost plugin;
  cvzeru::IDeviceList* list = nullptr;
};

}  // namespace plugintest
