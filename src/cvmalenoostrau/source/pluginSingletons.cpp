#include "cvmalenoostrau/source/pluginSingletons.h"

#include "cvmalenoostrau/source/pciModelNameIdentifierCodegen.h"

namespace cvmalenoostrau {
namespace {

// Lives as long as the library is loaded.
const cvmalenoostrak::PciModelNameIdentifierCodegen modelNameIdentifier;

// A missing or incomplete PXI library is no failure: boards are then
// described without chassis and slot.
std::unique_ptr<cvzeru::UlmoLibrary> loadPxiLibrary() {
  cverr::Status status;
  auto library = std::make_unique<cvzeru::UlmoLibrary>(status);
  library->loaded = status.isNotFatal();
  return library;
}

std::unique_ptr<cvtrevoapi::TrevoBinding> loadRouteClient() {
  auto binding = std::make_unique<cvtrevoapi::TrevoBinding>();
  cvtrevoapi::fillTrevoBinding(*binding);
  return binding;
}

std::unique_ptr<DeviceManager> startDeviceManager(cvzeru::UlmoLibrary& pxiLibrary) {
  auto manager = std::make_unique<DeviceManager>(kInterfaceClassName, modelNameIdentifier, pxiLibrary);
  if (pxiLibrary.loaded) manager->setPxiSession(std::make_unique<cvulmo::Session>(0, pxiLibrary));
  manager->start();
  return manager;
}

}  // namespace

PluginSingletons buildPluginSingletons() {
  // Locals are destroyed in reverse when a later step throws.
  auto pxiLibrary = loadPxiLibrary();
  auto routeClient = loadRouteClient();
  auto deviceManager = startDeviceManager(*pxiLibrary);
  auto aliasServices = std::make_unique<cvzeru::AliasServices>(deviceManager.get(), &modelNameIdentifier, pxiLibrary.get());
  auto sessionFactory = std::make_unique<SessionFactoryOstra>(*deviceManager, *pxiLibrary, routeClient.get(),
                                                              aliasServices->getAliasManager());
  return PluginSingletons{std::move(pxiLibrary), std::move(routeClient), std::move(deviceManager),
                          std::move(aliasServices), std::move(sessionFactory)};
}

void destroyPluginSingletons(PluginSingletons& singletons) { resetInTeardownOrder(singletons); }

}  // namespace cvmalenoostrau
