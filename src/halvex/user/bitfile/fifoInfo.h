// One DMA channel as the kernel and the FIFO objects see it.
#pragma once

#include <cstdint>

#include "halvex/user/bitfile/resourceDescriptor.h"

namespace cvzeru {

class FifoInfo : public ISerializable {
 public:
  static constexpr uint32_t kNoAddress = 0xFFFFFFFF;
  static constexpr uint32_t kRecordSize = ResourceDescriptor::kRecordSize + 21;
  static_assert(kRecordSize == 37);

  FifoInfo() = default;
  FifoInfo(const FifoDescriptor& descriptor, uint32_t number, uint32_t numberOfElements, bool userVisible)
      : descriptor(descriptor), number(number), numberOfElements(numberOfElements), userVisible(userVisible) {}
  ~FifoInfo() override = default;
  FifoInfo(const FifoInfo&) = default;
  FifoInfo& operator=(const FifoInfo&) = default;

  // The descriptor, then number, baseAddress, numberOfElements (u32),
  // userVisible (u8), writeWindowAddress and writeWindowSize (u32).
  void serialize(ByteVector& bytes, nCVBREMOS100::tStatus& status) const override;

  const FifoDescriptor& getDescriptor() const { return descriptor; }
  FifoTransferKind getTransferKind() const { return descriptor.getTransferKind(); }
  uint32_t getNumber() const { return number; }
  uint32_t getBaseAddress() const { return baseAddress; }
  uint32_t getNumberOfElements() const { return numberOfElements; }
  bool isUserVisible() const { return userVisible; }
  uint32_t getWriteWindowAddress() const { return writeWindowAddress; }
  uint32_t getWriteWindowSize() const { return writeWindowSize; }

  void setBaseAddress(uint32_t address) { baseAddress = address; }
  void setWriteWindowAddress(uint32_t address) { writeWindowAddress = address; }
  void setWriteWindowSize(uint32_t size) { writeWindowSize = size; }

  // A register block, and for a peer-to-peer reader also its write window.
  bool hasAddresses() const;
  // Bytes of one element in the DMA stream; fixed point always takes 8.
  uint32_t getTransferElementSize() const;

  FifoDescriptor descriptor;
  uint32_t number = 0;
  uint32_t baseAddress = kNoAddress;
  uint32_t numberOfElements = 0;
  bool userVisible = false;
  uint32_t writeWindowAddress = kNoAddress;
  uint32_t writeWindowSize = 0;
};

}  // namespace cvzeru
