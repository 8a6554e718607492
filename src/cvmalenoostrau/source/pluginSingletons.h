// The plugin-wide objects that live from the first initialisation to the last
// finalisation.
#pragma once

#include <memory>

#include "cvmalenoostrau/source/session/sessionFactoryOstra.h"
#include "cvtrevo/trevoBinding.h"
#include "halvex/user/aliases/aliasServices.h"
#include "halvex/user/devicemanager/deviceManagerPxiTemplate.h"
#include "objects/codegen/cvmalenoostrau/tInterfaceProxy_cvmalenoostra.h"
#include "pxiquery/ulmoLibrary.h"

namespace cvmalenoostrau {

constexpr const char* kInterfaceClassName = "cvmalenoostrak_cvmalenoostra";

using DeviceManager = cvzeru::DeviceManagerPxiTemplate<nCVMALENOOSTRAU_24_0::tInterfaceProxy_cvmalenoostra>;

struct PluginSingletons {
  std::unique_ptr<cvzeru::UlmoLibrary> pxiLibrary;
  std::unique_ptr<cvtrevoapi::TrevoBinding> routeClient;
  std::unique_ptr<DeviceManager> deviceManager;
  std::unique_ptr<cvzeru::AliasServices> aliasServices;
  std::unique_ptr<SessionFactoryOstra> sessionFactory;
};

// Builds every singleton in order; a failure destroys what was built, in
// reverse, and is thrown.
PluginSingletons buildPluginSingletons();

// Destroys the singletons in their teardown order.
void destroyPluginSingletons(PluginSingletons& singletons);

// The teardown order: each goes before what it uses, the libraries last.
template <class Singletons>
void resetInTeardownOrder(Singletons& singletons) {
  singletons.aliasServices.reset();
  singletons.sessionFactory.reset();
  singletons.deviceManager.reset();
  singletons.routeClient.reset();
  singletons.pxiLibrary.reset();
}

}  // namespace cvmalenoostrau
