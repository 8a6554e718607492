// What the stand-in libraries offer tests besides their entry points. Tests
// look these up with dlsym in the loaded stand-in (they are not in libcvsim).
#pragma once

#include <cstdint>

namespace nCVP2P {

struct StreamFormat {
  std::uint32_t containerBits;
  std::uint32_t sizeInBits;
  std::int32_t integerWordLength;
  std::uint32_t isSigned;
};
static_assert(sizeof(StreamFormat) == 16);

// The interface the registry calls back, in its slot order.
class iEndpointSession {
 public:
  virtual std::int32_t queryP2pFifo(std::uint32_t* value) = 0;
  virtual std::int32_t getStreamFormats(StreamFormat* formats, std::int32_t* count) = 0;
  virtual std::int32_t reserved2() = 0;
  virtual std::int32_t reserved3() = 0;
  virtual std::int32_t reserved4() = 0;
  virtual ~iEndpointSession() = default;
};

}  // namespace nCVP2P

// An endpoint as "libcvp2p.so" holds it, with the answers of its last call-back.
struct cvp2psim_EndpointInfo {
  std::uint32_t id;
  nCVP2P::iEndpointSession* endpoint;
  std::int32_t queryStatus;
  std::uint32_t queryValue;
  std::int32_t formatCountStatus;
  std::int32_t formatCount;
  std::int32_t formatStatus;
  nCVP2P::StreamFormat format;
};

extern "C" {
// "libcvp2p.so": endpoints registered now; one endpoint's record; call an
// endpoint back again (from the calling thread).
using cvp2psim_endpointCount_t = std::uint32_t (*)();
using cvp2psim_endpointInfo_t = bool (*)(std::uint32_t id, cvp2psim_EndpointInfo* info);
using cvp2psim_askAgain_t = bool (*)(std::uint32_t id);
// "libcvulmo.so.1": make every open session invalid; count open item handles.
using cvulmosim_invalidateSessions_t = void (*)();
using cvulmosim_openItemCount_t = std::uint64_t (*)();
}
