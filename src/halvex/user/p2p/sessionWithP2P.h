// The user session the factory builds: one registered endpoint per
// peer-to-peer channel of its bitfile, shared with its clones.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "halvex/user/p2p/p2pEndpointSession.h"
#include "halvex/user/p2p/p2pFifoQueries.h"
#include "halvex/user/session/userSession.h"

namespace cvzeru::user {

class SessionWithP2P : public Session {
 public:
  // Opens as a user session does, then registers the endpoints; a failure
  // unregisters those made and closes the open again.
  SessionWithP2P(std::shared_ptr<Fpga> fpga, std::shared_ptr<Proxy> proxy, IPersonalityConfigurer& configurer,
                 ITargetClassChecker& checker, std::shared_ptr<IAttributeHandler> attributes,
                 std::shared_ptr<IIoAccessor> ioAccessor, std::shared_ptr<const Bitfile> bitfile,
                 const char* expectedSignature, uint32_t openFlags);
  ~SessionWithP2P() override;

  std::unique_ptr<Session> clone() override;
  void getP2PEndpointId(uint32_t fifo, int32_t* id) override;
  // No lock: the registry asks this on its own threads.
  uint32_t queryP2pFifo(uint32_t fifo) override;
  void mapP2PSink(uint32_t fifo, uint64_t* size, void** address, void** ownerRecord,
                  MappedRegionReleaseFunction* release) override;

  const std::vector<std::shared_ptr<P2PEndpointSession>>& endpoints() const { return endpoints_; }

 private:
  SessionWithP2P(const SessionWithP2P& source, CloneTag);
  void registerEndpoints(const Bitfile& bitfile);
  std::shared_ptr<P2PEndpointSession> findEndpoint(uint32_t fifo) const;

  std::shared_ptr<Fpga> fpgaShared_;
  std::shared_ptr<P2PEndpointSession::P2P> p2p_;
  // The endpoints ask through this, never through the session.
  std::shared_ptr<P2PFifoQueries> queries_;
  std::vector<std::shared_ptr<P2PEndpointSession>> endpoints_;
};

}  // namespace cvzeru::user
