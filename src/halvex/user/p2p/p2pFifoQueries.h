// What an endpoint asks about its channel, and the kernel's answer to it.
#pragma once

#include <cstdint>
#include <memory>

#include "objects/codegen/cvmalenoostrau/productInterfaces.h"

namespace cvzeru {

class P2PFifoQueries {
 public:
  virtual ~P2PFifoQueries() = default;
  // The kernel's answer for a peer-to-peer channel; throws on failure.
  virtual uint32_t queryP2pFifo(uint32_t fifo) = 0;
};

// Shared by a session and its endpoints: an endpoint that a clone or a mapped
// sink keeps beyond its session still has the proxy to ask.
class P2PFifoKernelQuery final : public P2PFifoQueries {
 public:
  using P2P = nCVMALENOOSTRAU_24_0::iInterfaceProxy_halvex_p2p;

  explicit P2PFifoKernelQuery(std::shared_ptr<P2P> p2p) : p2p_(std::move(p2p)) {}
  uint32_t queryP2pFifo(uint32_t fifo) override;

 private:
  std::shared_ptr<P2P> p2p_;
};

}  // namespace cvzeru
