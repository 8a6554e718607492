// Feeds arbitrary text to the bitfile reader and the channel-list text form:
// they must refuse it with their codes, never crash, hang or overrun.
#include <cstddef>
#include <cstdint>
#include <string>

#include "errors/exception.h"
#include "halvex/user/bitfile/bitfile.h"
#include "halvex/user/bitfile/bitfileDmaChannelList.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  try {
    const cvzeru::Bitfile bitfile(text);
    // What the reader printed is read again by the sessions.
    try {
      cvzeru::BitfileDmaChannelList channels(bitfile.getCompilationResults());
    } catch (const cverr::Exception&) {
    }
    try {
      const cvzeru::Bitfile again(bitfile.getXmlWithoutBitstream());
    } catch (const cverr::Exception&) {
    }
  } catch (const cverr::Exception&) {
  }
  try {
    cvzeru::BitfileDmaChannelList channels(text);
  } catch (const cverr::Exception&) {
  }
  return 0;
}
