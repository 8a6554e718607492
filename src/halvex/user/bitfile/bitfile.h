// The parsed bitfile: built once from its text, then only read.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "halvex/user/bitfile/bitstream.h"
#include "halvex/user/bitfile/namedFifo.h"
#include "halvex/user/bitfile/namedRegister.h"

namespace cvzeru {

class Bitfile {
 public:
  static constexpr uint32_t kNoOffset = 0xFFFFFFFF;

  // Reads the bitfile text; a failure throws cverr::Exception with the
  // reader's code and keeps nothing.
  explicit Bitfile(const std::string& xmlText);
  // The same over a NUL-terminated text, read where it lies: a host's text or
  // a file's is never copied.
  explicit Bitfile(const char* xmlText);
  Bitfile(const Bitfile&) = delete;
  Bitfile& operator=(const Bitfile&) = delete;

  const std::string& getSignature() const { return signature; }
  const std::string& getTargetClass() const { return targetClass; }
  bool isAutoRunWhenDownloaded() const { return autoRunWhenDownloaded; }
  bool allowsImplicitEnableRemoval() const { return allowImplicitEnableRemoval; }
  bool isResetNotSupported() const { return resetNotSupported; }
  bool isAbortNotSupported() const { return abortNotSupported; }

  uint32_t getRegisterBaseOffset() const { return registerBaseOffset; }
  // Offsets relative to the register base.
  uint32_t getSignatureRegisterOffset() const { return signatureRegisterOffset; }
  uint32_t getControlRegisterOffset() const { return controlRegisterOffset; }
  uint32_t getDiagramResetRegisterOffset() const { return diagramResetRegisterOffset; }
  uint32_t getInterruptEnableRegisterOffset() const { return interruptEnableRegisterOffset; }
  uint32_t getInterruptStatusRegisterOffset() const { return interruptStatusRegisterOffset; }

  const std::vector<NamedRegister>& getRegisters() const { return registers; }
  // The DMA channels; index = FIFO number.
  const std::vector<NamedFifo>& getFifos() const { return fifos; }
  // The one element of that name; null for none or more than one.
  const NamedRegister* findRegister(const std::string& name) const;
  const NamedFifo* findFifo(const std::string& name) const;

  uint32_t getBitstreamVersion() const { return bitstreamVersion; }
  const Bitstream& getBitstream() const { return bitstream; }
  const std::string& getCompilationResults() const { return compilationResults; }
  const std::string& getXmlWithoutBitstream() const { return xmlWithoutBitstream; }
  // 0xFFFFFFFF when the image has none.
  uint32_t getDram2DPBaseAddress() const { return dram2DPBaseAddress; }

 private:
  friend class BitfileReader;

  std::string signature;
  std::string targetClass;
  bool autoRunWhenDownloaded = false;
  bool allowImplicitEnableRemoval = false;
  bool resetNotSupported = false;
  bool abortNotSupported = false;
  uint32_t registerBaseOffset = kNoOffset;
  uint32_t signatureRegisterOffset = kNoOffset;
  uint32_t controlRegisterOffset = kNoOffset;
  uint32_t diagramResetRegisterOffset = kNoOffset;
  uint32_t interruptEnableRegisterOffset = kNoOffset;
  uint32_t interruptStatusRegisterOffset = kNoOffset;
  std::vector<NamedRegister> registers;
  std::vector<NamedFifo> fifos;
  uint32_t bitstreamVersion = 0;
  Bitstream bitstream;
  std::string compilationResults;
  std::string xmlWithoutBitstream;
  uint32_t dram2DPBaseAddress = 0xFFFFFFFF;
};

}  // namespace cvzeru
