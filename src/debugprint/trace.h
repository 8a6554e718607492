// A trace object over one destination. The library keeps one over the console
// from load to exit; nothing writes through it yet.
#pragma once

#include <cstdint>

#include "debugprint/traceDestination.h"

namespace nCVMALENOOSTRAU_24_0 {
namespace nCVBREMO000 {

class tTrace {
 public:
  tTrace(iTraceDestination& destination, bool enabled, uint32_t limit)
      : destination_(&destination), enabled_(enabled), limit_(limit) {}
  tTrace(const tTrace&) = delete;
  tTrace& operator=(const tTrace&) = delete;
  virtual ~tTrace() = default;

  iTraceDestination& destination() const { return *destination_; }
  bool isEnabled() const { return enabled_; }
  uint32_t limit() const { return limit_; }

 private:
  iTraceDestination* destination_;
  bool enabled_;
  uint32_t limit_;
};

// The library's trace object over the console destination.
tTrace& libraryTrace();

}  // namespace nCVBREMO000
}  // namespace nCVMALENOOSTRAU_24_0
