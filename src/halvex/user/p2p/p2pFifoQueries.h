// What an endpoint asks of the session that made it.
#pragma once

#include <cstdint>

namespace cvzeru {

class P2PFifoQueries {
 public:
  // The kernel's answer for a peer-to-peer channel; throws on failure.
  virtual uint32_t queryP2pFifo(uint32_t fifo) = 0;

 protected:
  ~P2PFifoQueries() = default;
};

}  // namespace cvzeru
