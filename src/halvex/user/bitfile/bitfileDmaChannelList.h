// The DMA channels of a bitfile and the few values around them, read from its
// "CompilationResults" element.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "halvex/user/bitfile/namedFifo.h"
#include "halvex/user/bitfile/xmlDocument.h"

namespace cvzeru {

class BitfileDmaChannelList {
 public:
  static constexpr uint32_t kNoDram2DPBaseAddress = 0xFFFFFFFF;

  // From the parsed "CompilationResults" element.
  explicit BitfileDmaChannelList(const bitfilexml::Node* compilationResults);
  // From text whose root element stands for "CompilationResults".
  explicit BitfileDmaChannelList(const std::string& compilationResultsText);

  // The base of the image's registers on the device for that target class.
  uint32_t getRegisterBaseOffset(const std::string& targetClass) const;
  const std::string& getTargetSpecificData() const { return targetSpecificData; }
  // The given DRAM base, else `defaultAddress` when the image uses host memory
  // buffers, else none.
  uint32_t getDram2DPBaseAddress(uint32_t defaultAddress) const;
  bool hasHostMemoryBuffer() const { return hostMemoryBuffer; }

  const std::vector<NamedFifo>& getFifos() const { return fifos; }
  // Hands the channels over to the caller.
  std::vector<NamedFifo> takeFifos() { return std::move(fifos); }

 private:
  void parse(const bitfilexml::Node* compilationResults);
  void parseChannels(const bitfilexml::Node* cvFpga);
  void parseRegisterBlocks(const bitfilexml::Node* cvFpga);
  void parseBaseAddressOnDevice(const bitfilexml::Node* cvFpga);
  void parseTargetSpecificData(const bitfilexml::Node* compilationResults);

  std::vector<NamedFifo> fifos;
  std::string targetSpecificData;
  uint32_t baseAddressOnDevice = 0;
  bool hasBaseAddressOnDevice = false;
  uint32_t dram2DPBaseAddress = kNoDram2DPBaseAddress;
  bool hostMemoryBuffer = false;
};

}  // namespace cvzeru
