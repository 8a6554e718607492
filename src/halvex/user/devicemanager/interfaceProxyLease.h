// Hands out a board's kernel-interface proxy: the live one while the driver
// says it is still valid, else a newly opened one.
#pragma once

#include <memory>

#include "errors/tStatus.h"
#include "halvex/user/devicemanager/deviceEntry.h"
#include "objects/codegen/cvmalenoostrau/AutoOpenCloseInterfaceProxy.h"

namespace cvzeru {

template <class T>
bool isProxyStillValid(T& proxy) {
  nCVBREMOS100::tStatus status(nCVBREMOS100::tStatus::kShortFormSize);
  try {
    const bool valid = proxy.isInterfaceValid(&status);
    return valid && status.isNotFatal();
  } catch (...) {
    return false;
  }
}

// `reused` (may be null) tells whether the live proxy was kept. Throws the
// open failure of a new proxy.
template <class T>
std::shared_ptr<T> leaseInterfaceProxy(DeviceEntry<T>& entry, bool* reused = nullptr) {
  if (std::shared_ptr<T> live = entry.proxy.lock(); live && isProxyStillValid(*live)) {
    if (reused) *reused = true;
    return live;
  }
  std::shared_ptr<T> fresh = std::make_shared<AutoOpenCloseInterfaceProxy<T>>(entry.info.interfacePath);
  entry.proxy = fresh;
  if (reused) *reused = false;
  return fresh;
}

}  // namespace cvzeru
