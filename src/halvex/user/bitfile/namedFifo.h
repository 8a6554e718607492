// An element of the bitfile's FIFO list, and the private base of every DMA FIFO object.
#pragma once

#include <cstdint>
#include <string>

#include "halvex/user/bitfile/fifoInfo.h"
#include "halvex/user/bitfile/namedResource.h"

namespace cvzeru {

class NamedFifo : public FifoInfo, public NamedResource {
 public:
  NamedFifo() = default;
  NamedFifo(const FifoInfo& info, std::string name, std::string baseAddressTag)
      : FifoInfo(info), NamedResource(std::move(name)), baseAddressTag(std::move(baseAddressTag)) {}

  const FifoDescriptor& getDescriptor() const override { return descriptor; }
  uint32_t getResourceId() const override { return number; }

  const std::string& getBaseAddressTag() const { return baseAddressTag; }
  const std::string& getWriteWindowAddressTag() const { return writeWindowAddressTag; }
  void setWriteWindowAddressTag(std::string tag) { writeWindowAddressTag = std::move(tag); }

  std::string baseAddressTag;
  // Empty when the channel has no write window.
  std::string writeWindowAddressTag;
};

}  // namespace cvzeru
