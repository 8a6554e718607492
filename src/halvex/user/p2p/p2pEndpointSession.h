// One peer-to-peer channel of an open bitfile, registered with the stream
// registry for its lifetime; can map a sink channel's write window.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>

#include "cvhtl/nonCopyable.h"
#include "halvex/user/bitfile/fifoInfo.h"
#include "halvex/user/p2p/endpointInterface.h"
#include "halvex/user/p2p/p2pFifoQueries.h"
#include "objects/codegen/cvmalenoostrau/productInterfaces.h"

namespace cvzeru {

class P2PEndpointSession : public nCVP2P::iEndpointSession, private cvhtl::NonCopyableT<P2PEndpointSession> {
 public:
  using P2P = nCVMALENOOSTRAU_24_0::iInterfaceProxy_halvex_p2p;
  using Mapping = nCVMALENOOSTRAU_24_0::nCVBREMO000::tMapping;

  // Registers; a negative answer of the registry is thrown. `queries` is
  // shared with the session that made the endpoint, which it may outlive;
  // `p2p` keeps the whole proxy alive.
  P2PEndpointSession(const FifoInfo& channel, std::shared_ptr<P2PFifoQueries> queries, std::shared_ptr<P2P> p2p);
  ~P2PEndpointSession() override;

  int32_t queryP2pFifo(uint32_t* value) override;
  int32_t getStreamFormats(nCVP2P::StreamFormat* formats, int32_t* count) override;
  int32_t reserved2() override;
  int32_t reserved3() override;
  int32_t reserved4() override;

  uint32_t getEndpointId() const { return endpointId_; }
  uint32_t getFifoNumber() const { return channel_.getNumber(); }

  // Maps the channel's write window (throws); one mapping at a time.
  void mapSink(uint64_t* size, void** address);
  void unmapSink();

 private:
  const FifoInfo channel_;
  const std::shared_ptr<P2PFifoQueries> queries_;
  uint32_t endpointId_ = 0;
  std::shared_ptr<P2P> p2p_;
  // Sessions map under the FPGA object's shared lock, so several at once.
  std::mutex mappingMutex_;
  void* mappedAddress_ = nullptr;
  std::unique_ptr<Mapping> mapping_;
};

}  // namespace cvzeru
