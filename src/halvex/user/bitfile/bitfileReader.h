// Fills a Bitfile from its text, step by step in a fixed order: the first
// failure ends the read, so the order decides which code a broken file reports.
#pragma once

#include <string>

#include "halvex/user/bitfile/bitfile.h"
#include "halvex/user/bitfile/xmlDocument.h"

namespace cvzeru {

class BitfileDmaChannelList;

class BitfileReader {
 public:
  // The newest bitfile major version this reader understands.
  static constexpr uint32_t kNewestMajorBitfileVersion = 7;
  // The DRAM base of images with host memory buffers that give none.
  static constexpr uint32_t kDefaultDram2DPBaseAddress = 0x15000;

  explicit BitfileReader(Bitfile& bitfile) : bitfile_(bitfile) {}

  // `length` characters that a NUL follows; parsed where they lie.
  void read(const char* xmlText, size_t length);

 private:
  void readHeader(const bitfilexml::Node* root);
  void readProject(const bitfilexml::Node* project);
  bitfilexml::Node* readCompilationResults(const bitfilexml::Node* project);
  void readRegisters(const bitfilexml::Node* root);
  void readRegister(const bitfilexml::Node* element);
  void applySpecialRegisterDefaults();
  void readBitstream(const bitfilexml::Node* root);
  void printWithoutBitstream(bitfilexml::Node* root);

  Bitfile& bitfile_;
};

}  // namespace cvzeru
