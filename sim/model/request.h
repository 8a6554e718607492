// One ioctl request as a handler of the board model sees it.
#pragma once

#include <cstdint>
#include <cstring>
#include <mutex>

#include "cvsim/control.h"

namespace cvsim::model {

struct BoardState;

// The 32-byte descriptor every driver request carries.
struct RequestDescriptor {
  std::uint64_t inputAddress;
  std::uint64_t outputAddress;
  std::uint32_t inputSize;
  std::uint32_t outputSize;
  std::uint64_t result;
};
static_assert(sizeof(RequestDescriptor) == 32);
static_assert(offsetof(RequestDescriptor, outputAddress) == 8);
static_assert(offsetof(RequestDescriptor, inputSize) == 16);
static_assert(offsetof(RequestDescriptor, outputSize) == 20);
static_assert(offsetof(RequestDescriptor, result) == 24);

struct RequestContext {
  BoardState& board;
  Interface interface;
  const std::uint8_t* input;
  std::uint32_t inputSize;
  std::uint8_t* output;
  std::uint32_t outputSize;
  // Held while the handler runs; a handler that blocks must wait on a
  // condition variable with it so other requests go on meanwhile.
  std::unique_lock<std::mutex>& lock;

  template <typename T>
  T in(std::uint32_t offset) const {
    T value;
    std::memcpy(&value, input + offset, sizeof value);
    return value;
  }
  template <typename T>
  void out(std::uint32_t offset, T value) const {
    std::memcpy(output + offset, &value, sizeof value);
  }
  // The driver status is the last word of every output record.
  void setStatus(std::int32_t status) const {
    if (outputSize >= 4) out<std::int32_t>(outputSize - 4, status);
  }
};

using RequestHandler = void (*)(RequestContext&);

}  // namespace cvsim::model
