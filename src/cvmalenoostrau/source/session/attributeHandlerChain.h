// The attribute chain of one board, in the order its handlers are asked.
#pragma once

#include <memory>

#include "halvex/user/attributes/attributeHandlerComposite.h"
#include "halvex/user/devicemanager/deviceInfo.h"
#include "objects/codegen/cvmalenoostrau/productInterfaces.h"
#include "pxiquery/ulmoLibrary.h"

namespace cvmalenoostrau {

// Device, Pci, Pxi, NoLanq, TraditionalZeru, InterfaceProxy. The board's
// interface not found again: -63036.
std::shared_ptr<cvzeru::AttributeHandlerComposite> buildAttributeHandlerChain(
    cvzeru::UlmoLibrary& ulmoLibrary, const std::shared_ptr<nCVMALENOOSTRAU_24_0::iInterfaceProxy_halvex_attribute>& attributes,
    const cvzeru::DeviceInfo& device);

}  // namespace cvmalenoostrau
