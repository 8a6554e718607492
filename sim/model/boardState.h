// What the model keeps per board.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>

#include "model/registerFile.h"
#include "model/window.h"

namespace cvsim::model {

namespace dma {
struct Board;
}

struct BoardState {
  std::string name;
  bool present = true;  // false once removed: its open descriptors get ENODEV
  RegisterFile registers;
  std::map<std::uint32_t, std::uint32_t> attributes;
  bool interfaceValid = true;
  std::uint32_t ioValue = 0;
  std::map<std::pair<Interface, std::uint32_t>, Window> windows;
  dma::Board* dma = nullptr;  // the board's DMA engine, once a request reached it
};

}  // namespace cvsim::model
