// What the model keeps per board. A removed board's state stays where it is
// (it is small): descriptors, waits and log records that still refer to it
// stay safe, and a board added again under the same name gets a new one.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>

#include "model/dmaEngine.h"
#include "model/fpgaModel.h"
#include "model/registerFile.h"
#include "model/window.h"

namespace cvsim::model {

struct BoardState {
  std::string name;
  bool present = true;  // false once removed: its open descriptors get ENODEV
  RegisterFile registers;
  std::map<std::uint32_t, std::uint32_t> attributes;
  bool interfaceValid = true;
  std::uint32_t ioValue = 0;
  std::map<std::pair<Interface, std::uint32_t>, Window> windows;
  fpga::Board fpga;
  dma::Board dma;
};

}  // namespace cvsim::model
