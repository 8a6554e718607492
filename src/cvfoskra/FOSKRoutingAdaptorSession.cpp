/*
 * Opens a routing session and takes it down again. Construction creates the reader, opens the
 * interface, resolves the board's topography by name and registers for demotion last, since that
 * needs both reader and proxy. A failing step throws its code as an exception. Destruction
 * unregisters, closes the proxy and then stops the reader.
 */
#include "cvfoskra/FOSKRoutingAdaptorSession.h"

#include <cstring>
#include <new>

#include "cvfoskra/FOSKTerminalIterator.h"
#include "cvfoskra/foskErrors.h"
#include "errors/exception.h"
#include "errors/statusCodes.h"

namespace cvfosk {
namespace {

using nCVBREMOS100::tStatus;
using nCVMALENOOSTRAU_24_0::nCVBREMO000::tThreadedIONotificationReader;

constexpr uint32_t kTopographyNameSize = 128;

void throwIfFailed(const tStatus& status) {
  if (status.isFail()) cverr::throwStatus(static_cast<int32_t>(status.code));
}

}  // namespace

FOSKRoutingAdaptorSession::FOSKRoutingAdaptorSession(const char* routingInterfacePath,
                                                     cvtrevo::ReallocateFunction reallocate,
                                                     cvtrevo::DemotionFunction demotion, void* context)
    : reallocate_(reallocate), demotion_(demotion, context) {
  tStatus status(tStatus::kShortFormSize);
  reader_ = std::make_unique<tThreadedIONotificationReader>(&tDemotionNotification::handleDemotionNotification,
                                                            status);
  throwIfFailed(status);
  openInterface(routingInterfacePath);

  char name[kTopographyNameSize] = {};
  proxy_.getTopographyName(name, kTopographyNameSize, &status);
  throwIfFailed(status);
  // Only the address is kept, so the topography must outlive the session.
  topography_ = &findTopography(name);

  // Once this succeeds, the caller's demotion function may run on the reader thread, even before
  // the constructor has returned.
  demotion_.registerNotification(*reader_, proxy_, kDemotionSelector, status);
  throwIfFailed(status);
}

// Refuses null and overlong paths before the proxy sees them: 256 characters pass, while for 257
// or more strnlen answers 257 and the call throws.
void FOSKRoutingAdaptorSession::openInterface(const char* routingInterfacePath) {
  // The platform layer's path buffer is no longer than this; a caller's text
  // is read no further than one character past it.
  if (routingInterfacePath == nullptr ||
      strnlen(routingInterfacePath, kMaxRoutingInterfacePath + 1) > kMaxRoutingInterfacePath)
    cverr::throwStatus(nCVBREMOS100::cvbremoerr_invalidParameter);
  tStatus status(tStatus::kShortFormSize);
  proxy_.open(routingInterfacePath, status);
  throwIfFailed(status);
}

// Does not run when the constructor throws; then only the members' own destructors clean up.
FOSKRoutingAdaptorSession::~FOSKRoutingAdaptorSession() {
  demotion_.unregisterNotification();
  proxy_.close();
  // demotion_ is declared after reader_ and would be destroyed before it. Stopping the reader here
  // ends its thread while the object it reports to still exists.
  stopReader();
}

void FOSKRoutingAdaptorSession::stopReader() { reader_.reset(); }

// The iterator refers back to this session, so it must not be used once the session is destroyed.
cvtrevo::TerminalIteratorInterface* FOSKRoutingAdaptorSession::getAllTerminals() {
  return new FOSKTerminalIterator(*this);
}

cvtrevo::RoutingAdaptorSessionInterface* createRoutingAdaptorSession(const char* routingInterfacePath,
                                                                     cvtrevo::ReallocateFunction reallocate,
                                                                     cvtrevo::DemotionFunction demotion,
                                                                     void* context) {
  return new FOSKRoutingAdaptorSession(routingInterfacePath, reallocate, demotion, context);
}

}  // namespace cvfosk
