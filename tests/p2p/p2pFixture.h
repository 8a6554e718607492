// Endpoints over board0's product proxy and the stand-in registry, which
// asks every endpoint back when it registers.
#pragma once

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "cvsim/control.h"
#include "errors/exception.h"
#include "halvex/user/bitfile/fifoInfo.h"
#include "halvex/user/p2p/p2pEndpointSession.h"
#include "halvex/user/p2p/p2pRegistry.h"
#include "objects/codegen/cvmalenoostrau/AutoOpenCloseInterfaceProxy.h"
#include "objects/codegen/cvmalenoostrau/tInterfaceProxy_cvmalenoostra.h"

namespace p2pTests {

using ProductProxy = cvzeru::AutoOpenCloseInterfaceProxy<nCVMALENOOSTRAU_24_0::tInterfaceProxy_cvmalenoostra>;
inline constexpr const char* kNode = "/dev/cv/board0\\cvmalenoostrak_cvmalenoostra\\0";
inline constexpr uint32_t kQueryP2pFifo = 0x8020833c;

// The stand-in registry's record of an endpoint, laid out as the stand-in
// keeps it (its own header declares the endpoint interface once more, so it
// cannot be included next to the library's).
struct StandinEndpointInfo {
  uint32_t id;
  nCVP2P::iEndpointSession* endpoint;
  int32_t queryStatus;
  uint32_t queryValue;
  int32_t formatCountStatus;
  int32_t formatCount;
  int32_t formatStatus;
  nCVP2P::StreamFormat format;
};
using cvp2psim_endpointCount_t = uint32_t (*)();
using cvp2psim_endpointInfo_t = bool (*)(uint32_t id, StandinEndpointInfo* info);
using cvp2psim_askAgain_t = bool (*)(uint32_t id);

inline int32_t codeOf(const std::function<void()>& call) {
  try {
    call();
  } catch (const cverr::ExceptionBase& e) {
    return e.code();
  }
  return 0;
}

// The stand-in's inspection functions, in the registry library once loaded.
template <class Function>
Function standin(const char* name) {
  cvzeru::unregisterP2PEndpoint(0);  // loads the registry library when nothing did yet
  auto function = reinterpret_cast<Function>(dlsym(RTLD_DEFAULT, name));
  if (!function) ADD_FAILURE() << name << " not loaded";
  return function;
}

inline StandinEndpointInfo registered(uint32_t id) {
  StandinEndpointInfo info{};
  const auto lookUp = standin<cvp2psim_endpointInfo_t>("cvp2psim_endpointInfo");
  if (!lookUp || !lookUp(id, &info)) ADD_FAILURE() << "endpoint " << id << " not registered";
  return info;
}

inline cvzeru::FifoInfo channel(uint32_t number, const cvzeru::Type& type, uint32_t windowSize = 0x4000,
                                cvzeru::FifoTransferKind kind = cvzeru::kFifoTransferPeerToPeerReader) {
  cvzeru::FifoInfo info(cvzeru::FifoDescriptor(kind, type), number, 511, true);
  info.setWriteWindowSize(windowSize);
  return info;
}

}  // namespace p2pTests
