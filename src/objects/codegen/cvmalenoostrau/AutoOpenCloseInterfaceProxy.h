// A kernel proxy that is open for exactly its lifetime.
#pragma once

#include <string>

#include "errors/exception.h"
#include "errors/tStatus.h"

namespace cvzeru {

template <class T>
class AutoOpenCloseInterfaceProxy : public T {
 public:
  // Throws the mapped code (without report) when the device node cannot be opened.
  explicit AutoOpenCloseInterfaceProxy(const std::string& devicePath) {
    nCVBREMOS100::tStatus status(nCVBREMOS100::tStatus::kShortFormSize);
    T::open(devicePath.c_str(), status);
    if (status.isFail()) cverr::throwStatus(static_cast<int32_t>(status.code));
  }
  ~AutoOpenCloseInterfaceProxy() override { T::close(); }
};

}  // namespace cvzeru
