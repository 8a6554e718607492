// Small helpers shared by the bitfile tests.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "bitfileGenerator.h"
#include "errors/exception.h"
#include "halvex/user/bitfile/bitfile.h"

namespace bitfiletest {

// The code a call throws as cverr::Exception, or 0 when it does not throw.
inline int32_t codeOf(const std::function<void()>& call) {
  try {
    call();
  } catch (const cverr::Exception& exception) {
    return exception.code();
  }
  return 0;
}

inline int32_t readCode(const std::string& text) {
  return codeOf([&] { cvzeru::Bitfile bitfile(text); });
}

inline cvbitfilegen::BitfileSpec smallComplete() {
  cvbitfilegen::BitfileSpec spec = cvbitfilegen::completeSpec();
  spec.bitstreamBytes = 100;
  return spec;
}

}  // namespace bitfiletest
