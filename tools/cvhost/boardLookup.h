// Finding a board of a device list by the names a user gives it on the
// command line, and the simulated board behind a device.
#pragma once

#include <string>

#include "cvmalenoostrau/include/IDeviceList.h"

namespace cvhost {

// BOARD is the board's number in `cvhost list`, its token, its PXI slot name,
// its present alias or the name of its simulated board ("board1"). Null when
// no board of the list answers to it.
cvzeru::IDevice* findBoard(cvzeru::IDeviceList& list, const std::string& board);

// The simulated board whose PCI location is the device's; "" when none is.
std::string simBoardOf(cvzeru::IDevice& device);

}  // namespace cvhost
