/*
 * Copies result texts into a buffer that the caller's reallocate function supplies. The overload
 * for writer buffers and the one for the empty array both end in the first function, which does
 * the checks and the copying.
 */
#include "cvfoskra/outputText.h"

#include <cstring>

#include "errors/exception.h"
#include "errors/locatedThrow.h"
#include "errors/statusCodes.h"

namespace cvfosk {

void requireOutput(char** out) {
  if (out == nullptr) cverr::throwStatus(nCVBREMOS100::cvbremoerr_invalidParameter);
}

void writeOutputString(char** out, cvtrevo::ReallocateFunction reallocate, const char* text, uint64_t byteCount,
                       const cverr::SourceLocation& site) {
  requireOutput(out);
  if (reallocate == nullptr) cverr::throwStatus(nCVBREMOS100::cvbremoerr_invalidParameter);
  const size_t length = std::strlen(text);
  // The request may exceed the text but never falls below its length plus the NUL: "[]" with
  // byteCount 3 stays at 3, while 40 characters with byteCount 10 ask for 41.
  if (byteCount < length + 1) byteCount = length + 1;
  void* buffer = reallocate(*out, byteCount);
  // The previous buffer stays the caller's when no new one came.
  if (buffer == nullptr) cverr::LocatedThrow(nCVBREMOS100::cvbremoerr_memoryFull, site).raise();
  *out = static_cast<char*>(buffer);
  std::memcpy(*out, text, length + 1);
}

void writeOutputString(char** out, cvtrevo::ReallocateFunction reallocate, const JsonTextBuffer& buffer,
                       const cverr::SourceLocation& site) {
  writeOutputString(out, reallocate, buffer.text(), buffer.size(), site);
}

void writeEmptyOutput(char** out, cvtrevo::ReallocateFunction reallocate, const cverr::SourceLocation& site) {
  writeOutputString(out, reallocate, "[]", 3, site);
}

}  // namespace cvfosk
