// The plugin's singletons go in the order that lets each stop what it runs
// while what it uses still exists.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "cvmalenoostrau/source/pluginSingletons.h"

namespace {

struct Recorder {
  std::vector<std::string>* gone;
  std::string name;
  ~Recorder() { gone->push_back(name); }
};

// The teardown function reaches the members by name, so they must match the real ones. Plain
// destruction would run in reverse and drop the session factory before the alias services, so the
// expected order has to come from the function.
struct RecordedSingletons {
  std::unique_ptr<Recorder> pxiLibrary;
  std::unique_ptr<Recorder> routeClient;
  std::unique_ptr<Recorder> deviceManager;
  std::unique_ptr<Recorder> aliasServices;
  std::unique_ptr<Recorder> sessionFactory;
};

TEST(TeardownOrder, AliasesFactoryManagerThenTheLibraries) {
  // Declared before the singletons so that it outlives them, as each destructor writes to it.
  std::vector<std::string> gone;
  RecordedSingletons singletons;
  singletons.pxiLibrary.reset(new Recorder{&gone, "pxi library"});
  singletons.routeClient.reset(new Recorder{&gone, "route client"});
  singletons.deviceManager.reset(new Recorder{&gone, "device manager"});
  singletons.aliasServices.reset(new Recorder{&gone, "alias services"});
  singletons.sessionFactory.reset(new Recorder{&gone, "session factory"});
  cvmalenoostrau::resetInTeardownOrder(singletons);
  EXPECT_EQ(gone, (std::vector<std::string>{"alias services", "session factory", "device manager", "route client",
                                            "pxi library"}));
}

}  // namespace
