/*
 * Ties one channel to the stream registry from construction to destruction and answers the
 * registry's calls about it. Those callbacks hand failures back as codes, whereas the constructor
 * and mapSink throw to their callers. The channel is a constant copy, so it is read without a
 * lock; mappingMutex_ guards just the mapping record and its address. A sink goes through mapSink
 * and unmapSink in turn, and can then be mapped again.
 */
#include "halvex/user/p2p/p2pEndpointSession.h"

#include "errors/exception.h"
#include "errors/statusCodes.h"
#include "errors/translateException.h"
#include "halvex/user/p2p/p2pRegistry.h"
#include "halvex/user/p2p/p2pStatusCodes.h"

namespace cvzeru {
namespace {

// Combined with the channel number to form the id given to the map call: channel 5 becomes 0x4005.
// Bits 12 to 15 of the number must therefore be clear, which mapSink checks with the mask below.
constexpr uint32_t kSinkWindowFlag = 0x4000;
constexpr uint32_t kNumberBitsBeyondWindow = 0xF000;

[[noreturn]] void fail(int32_t code) { cverr::throwStatus(code); }

}  // namespace

P2PEndpointSession::P2PEndpointSession(const FifoInfo& channel, std::shared_ptr<P2PFifoQueries> queries,
                                       std::shared_ptr<P2P> p2p)
    : channel_(channel), queries_(std::move(queries)), p2p_(std::move(p2p)) {
  // Registration comes after all members are set, because the registry may call back from its own
  // threads as soon as it knows this object.
  const int32_t result = registerP2PEndpoint(this, &endpointId_);
  // Throwing here means the destructor does not run, so an endpoint that was refused is not
  // unregistered.
  if (result < 0) fail(result);
}

// The sink's cleanup unmaps first; a record still here is only freed.
P2PEndpointSession::~P2PEndpointSession() { unregisterP2PEndpoint(endpointId_); }

int32_t P2PEndpointSession::queryP2pFifo(uint32_t* value) {
  if (!value) return nCVBREMOS100::cvbremoerr_invalidParameter;
  // When the query throws, *value keeps what the caller had in it, and the exception is reduced to
  // its status code.
  try {
    *value = queries_->queryP2pFifo(channel_.getNumber());
    return 0;
  } catch (...) {
    nCVBREMOS100::tStatus status(nCVBREMOS100::tStatus::kShortFormSize);
    cverr::translateExceptionToStatus(status, __FILE__, __LINE__);
    return static_cast<int32_t>(status.code);
  }
}

// Reads only the endpoint's own copy of the channel.
int32_t P2PEndpointSession::getStreamFormats(nCVP2P::StreamFormat* formats, int32_t* count) {
  if (!count) return nCVBREMOS100::cvbremoerr_invalidParameter;
  // A null array only asks how many entries to provide; the channel's type is not looked at yet.
  if (!formats) {
    *count = 1;
    return 0;
  }
  const Type& type = channel_.getDescriptor().type;
  if (*count == 0 || type.elementType == 0) return nCVBREMOS100::cvbremoerr_invalidParameter;
  // The container is the storage size and may be wider than the value: 24 bits kept in 4 bytes are
  // reported as 32 and 24.
  formats[0] = {type.sizeInBytes * 8, type.sizeInBits, type.integerWordLength, type.isSigned ? 1u : 0u};
  *count = 1;
  return 0;
}

int32_t P2PEndpointSession::reserved2() { return kP2PErrorNotSupported; }
int32_t P2PEndpointSession::reserved3() { return kP2PErrorNotSupported; }
int32_t P2PEndpointSession::reserved4() { return kP2PErrorNotSupported; }

void P2PEndpointSession::mapSink(uint64_t* size, void** address) {
  if (!size || !address) fail(nCVBREMOS100::cvbremoerr_invalidParameter);
  // Held across the whole mapping, so two callers cannot both find mapping_ empty and map the
  // window twice.
  std::lock_guard guard(mappingMutex_);
  if (mapping_) fail(kP2PErrorAlreadyMapped);
  if (channel_.getWriteWindowSize() == 0) fail(nCVBREMOS100::cvbremoerr_invalidParameter);
  if (!p2p_ || (channel_.getNumber() & kNumberBitsBeyondWindow) != 0) fail(nCVBREMOS100::cvbremoerr_internalError);
  // Allocated before the map call, so running out of memory cannot leave a mapped window without
  // the record needed to unmap it.
  auto record = std::make_unique<Mapping>();
  nCVBREMOS100::tStatus status(nCVBREMOS100::tStatus::kShortFormSize);
  void* mapped = p2p_->map(channel_.getNumber() | kSinkWindowFlag, channel_.getWriteWindowSize(),
                           nCVMALENOOSTRAU_24_0::nCVBREMO000::kMapReadWrite, *record, status);
  if (status.isFail()) fail(static_cast<int32_t>(status.code));
  if (!mapped) fail(nCVBREMOS100::cvbremoerr_internalError);
  mappedAddress_ = mapped;
  // Stored only once the mapping has succeeded; after a failure mapping_ stays empty and the host
  // may try again.
  mapping_ = std::move(record);
  *size = channel_.getWriteWindowSize();
  *address = mapped;
}

void P2PEndpointSession::unmapSink() {
  std::lock_guard guard(mappingMutex_);
  // With nothing mapped the proxy is not called, so a second unmap has no effect.
  if (!mapping_) return;
  p2p_->unmap(*mapping_);
  mapping_.reset();
  mappedAddress_ = nullptr;
}

}  // namespace cvzeru
