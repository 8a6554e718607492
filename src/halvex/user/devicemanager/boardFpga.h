// Makes a board's user-mode FPGA object with the FIFO factory it owns, both
// over one proxy.
#pragma once

#include <memory>

#include "halvex/user/fpga/fpga.h"

namespace cvzeru {

// The FIFO factory and the configuration side share ownership of `proxy`, so
// it lives as long as the FPGA object.
std::shared_ptr<user::Fpga> makeBoardFpga(const std::shared_ptr<user::Fpga::Proxy>& proxy);

}  // namespace cvzeru
