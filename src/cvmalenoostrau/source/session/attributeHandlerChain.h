// The attribute chain of one board, in the order its handlers are asked.
#pragma once

#include <memory>

#include "cvtrevo/trevoBinding.h"
#include "halvex/user/aliases/IAliasManager.h"
#include "halvex/user/attributes/attributeHandlerComposite.h"
#include "halvex/user/devicemanager/deviceInfo.h"
#include "objects/codegen/cvmalenoostrau/productInterfaces.h"
#include "pxiquery/ulmoLibrary.h"

namespace cvmalenoostrau {

// [Routing,] Device, Pci, Pxi, NoLanq, TraditionalZeru, InterfaceProxy; the
// routing handler only with a route client (neither is owned). The board's
// interface not found again: -63036; no routing interface of its own: -52003.
std::shared_ptr<cvzeru::AttributeHandlerComposite> buildAttributeHandlerChain(
    cvzeru::UlmoLibrary& ulmoLibrary, const std::shared_ptr<nCVMALENOOSTRAU_24_0::iInterfaceProxy_halvex_attribute>& attributes,
    const cvzeru::DeviceInfo& device, cvtrevoapi::TrevoBinding* routeClient = nullptr,
    cvzeru::IAliasManager* aliasManager = nullptr);

// Whether the driver's tree shows the board's interface at its path.
bool isInterfacePublished(const cvzeru::DeviceInfo& device);

}  // namespace cvmalenoostrau
