// The board's routing interface: the one of class "routing_routing" at the
// same PCI bus, device and function as the board.
#pragma once

#include <string>

#include "halvex/user/attributes/boardProperties.h"

namespace cvzeru {

constexpr const char* kCompanionInterfaceClass = "routing_routing";

// Its interface path; -52003 when the board has none. The board's own
// properties and the enumeration failing are thrown.
std::string findCompanionInterface(const BoardEnumeration& board);

}  // namespace cvzeru
