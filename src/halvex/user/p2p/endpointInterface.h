// What the peer-to-peer stream registry library receives for one endpoint.
#pragma once

#include <cstddef>
#include <cstdint>

namespace nCVP2P {

// One stream format the endpoint carries, as the registry reads it.
struct StreamFormat {
  uint32_t containerBits;
  uint32_t sizeInBits;
  int32_t integerWordLength;
  uint32_t isSigned;
};
static_assert(sizeof(StreamFormat) == 16);
static_assert(offsetof(StreamFormat, isSigned) == 12);

// The registry calls these on threads of its own; they return codes, never throw.
class iEndpointSession {
 public:
  virtual int32_t queryP2pFifo(uint32_t* value) = 0;
  virtual int32_t getStreamFormats(StreamFormat* formats, int32_t* count) = 0;
  virtual int32_t reserved2() = 0;
  virtual int32_t reserved3() = 0;
  virtual int32_t reserved4() = 0;
  virtual ~iEndpointSession() = default;
};

}  // namespace nCVP2P
