/*
 * Adds peer-to-peer endpoints to a user session. Construction filters the bitfile's DMA channels
 * and registers the matching ones; later calls find an endpoint by its channel number. Endpoints
 * are held by shared pointers in the session, its clones and the cleanup of a mapped sink, so one
 * stays registered until its last holder goes. Lookups and mapping run under the FPGA object's
 * read lock.
 */
#include "halvex/user/p2p/sessionWithP2P.h"

#include "errors/exception.h"
#include "errors/statusCodes.h"
#include "halvex/user/bitfile/bitfileDmaChannelList.h"
#include "halvex/user/fpga/lockHolders.h"
#include "halvex/user/p2p/mappedP2PSinkCleanup.h"

namespace cvzeru::user {
namespace {

// Both directions get an endpoint; a channel without a write window is turned away only when
// mapSink is called on it.
bool isPeerToPeer(const FifoInfo& channel) {
  const FifoTransferKind kind = channel.getTransferKind();
  return kind == kFifoTransferPeerToPeerReader || kind == kFifoTransferPeerToPeerWriter;
}

}  // namespace

// The base receives fpga and proxy unmoved because the members initialised after it take them
// over. queries_ is built from p2p_, so p2p_ must stay declared before it.
SessionWithP2P::SessionWithP2P(std::shared_ptr<Fpga> fpga, std::shared_ptr<Proxy> proxy,
                               IPersonalityConfigurer& configurer, ITargetClassChecker& checker,
                               std::shared_ptr<IAttributeHandler> attributes, std::shared_ptr<IIoAccessor> ioAccessor,
                               std::shared_ptr<const Bitfile> bitfile, const char* expectedSignature,
                               uint32_t openFlags)
    : Session(fpga, proxy, configurer, checker, std::move(attributes), std::move(ioAccessor), bitfile,
              expectedSignature, openFlags),
      fpgaShared_(std::move(fpga)),
      p2p_(std::move(proxy)),
      queries_(std::make_shared<P2PFifoKernelQuery>(p2p_)) {
  if (bitfile) registerEndpoints(*bitfile);
}

// A clone registers nothing and reports the same endpoint ids. The mapping state is shared too: a
// sink mapped through one session counts as mapped in the other, where mapSink throws.
SessionWithP2P::SessionWithP2P(const SessionWithP2P& source, CloneTag tag)
    : Session(source, tag),
      fpgaShared_(source.fpgaShared_),
      p2p_(source.p2p_),
      queries_(source.queries_),
      endpoints_(source.endpoints_) {}

// The endpoints go first (the last reference unregisters), then the user session.
SessionWithP2P::~SessionWithP2P() = default;

void SessionWithP2P::registerEndpoints(const Bitfile& bitfile) {
  const std::string& results = bitfile.getCompilationResults();
  // A bitfile without compilation results is no error; the session just has no endpoints.
  if (results.empty()) return;
  const BitfileDmaChannelList channels(results);
  for (const NamedFifo& channel : channels.getFifos()) {
    if (!isPeerToPeer(channel)) continue;
    endpoints_.push_back(std::make_shared<P2PEndpointSession>(channel, queries_, p2p_));
  }
}

std::unique_ptr<Session> SessionWithP2P::clone() {
  refuseClone();
  // Written with new because std::make_unique cannot reach the private clone constructor.
  return std::unique_ptr<Session>(new SessionWithP2P(*this, CloneTag{}));
}

// Throws when nothing matches and never returns null, so callers use the result unchecked.
std::shared_ptr<P2PEndpointSession> SessionWithP2P::findEndpoint(uint32_t fifo) const {
  for (const std::shared_ptr<P2PEndpointSession>& endpoint : endpoints_) {
    if (endpoint->getFifoNumber() == fifo) return endpoint;
  }
  cverr::throwStatus(nCVBREMOS100::cvbremoerr_resourceNotFound);
}

void SessionWithP2P::getP2PEndpointId(uint32_t fifo, int32_t* id) {
  if (!id) cverr::throwStatus(nCVBREMOS100::cvbremoerr_invalidParameter);
  ReadLockHolder reader(fpga().lock());
  checkNotIdleLocked(appliedLocked());
  *id = static_cast<int32_t>(findEndpoint(fifo)->getEndpointId());
}

uint32_t SessionWithP2P::queryP2pFifo(uint32_t fifo) { return queries_->queryP2pFifo(fifo); }

void SessionWithP2P::mapP2PSink(uint32_t fifo, uint64_t* size, void** address, void** ownerRecord,
                                MappedRegionReleaseFunction* release) {
  // Checked before anything is mapped, so there is nothing to undo; mapSink checks size and
  // address itself.
  if (!ownerRecord || !release) cverr::throwStatus(nCVBREMOS100::cvbremoerr_invalidParameter);
  ReadLockHolder reader(fpga().lock());
  const std::shared_ptr<P2PEndpointSession> endpoint = findEndpoint(fifo);
  endpoint->mapSink(size, address);
  // Declared after the lock holder and so destroyed before it: if a later step throws, the
  // unmapping still happens under the lock.
  std::unique_ptr<IMappedRegionCleanup> cleanup = std::make_unique<MappedP2PSinkCleanup>(endpoint, fpgaShared_);
  // Allocated before the region is registered, so no allocation can fail once the registration
  // stands. The channel number serves as the key: a sink on channel 5 is released with key 5.
  auto record = std::make_unique<MappedRegionOwner>(MappedRegionOwner{fpgaShared_.get(), fpgaShared_});
  // A key already taken leaves the cleanup here, which unmaps again.
  fpga().registerMappedRegion(fifo, cleanup);
  *ownerRecord = record.release();
  *release = &releaseMappedRegionCallback;
}

}  // namespace cvzeru::user
