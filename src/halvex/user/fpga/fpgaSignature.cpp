/*
 * Parses signature text into four words and appends signatures and register addresses to a byte
 * record, each value as four little-endian bytes.
 */
#include "halvex/user/fpga/fpgaSignature.h"

#include <cstdio>

#include "errors/exception.h"
#include "errors/statusCodes.h"

namespace cvzeru {

FpgaSignature FpgaSignature::fromText(const std::string& text) {
  unsigned int parsed[4] = {};
  // Each conversion takes at most eight digits, so 32 digits in a row split into four words; 24
  // digits give three and throw.
  if (std::sscanf(text.c_str(), "%08x%08x%08x%08x", &parsed[0], &parsed[1], &parsed[2], &parsed[3]) != 4)
    cverr::throwStatus(nCVBREMOS100::cvbremoerr_invalidParameter);
  return FpgaSignature({parsed[0], parsed[1], parsed[2], parsed[3]});
}

void FpgaSignature::serialize(ByteVector& bytes, nCVBREMOS100::tStatus& status) const {
  for (uint32_t word : words) appendLittleEndian(bytes, word, 4, status);
}

void CommonRegisterSet::serialize(ByteVector& bytes, nCVBREMOS100::tStatus& status) const {
  // This order is the record's layout: control at byte 0, dram2DP at byte 16.
  for (uint32_t field : {control, diagramReset, interruptEnable, signature, dram2DP})
    appendLittleEndian(bytes, field, 4, status);
}

}  // namespace cvzeru
