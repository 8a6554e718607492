/*
 * Supplies the routing tests with allocation functions for a session, readers for members of a
 * JSON report and a reset of the simulated driver. The last size asked for lives in one
 * process-wide variable that resetBoards() does not clear, so a test has to read it right after
 * the call it is checking.
 */
#include "routing/routingTestSupport.h"

#include <atomic>

#include "cvsim/control.h"
#include "errors/jsonScanner.h"
#include "model/routingControl.h"

namespace routingtest {
namespace {
std::atomic<uint64_t> gLastSize{0};
}

void* reallocateText(void* previous, uint64_t size) {
  gLastSize = size;
  return std::realloc(previous, size);
}

uint64_t lastReallocateSize() { return gLastSize; }

void* refuseAllocation(void*, uint64_t) { return nullptr; }

// Gives the value as it stands in the text: a string keeps its quotes and escapes, so expected
// values need them too.
std::string memberText(const char* report, const char* name) {
  const char* value = cverr::jsonFindMember(report, name);
  if (!value) return "<absent>";
  value = cverr::jsonSkipSpace(value);
  cverr::JsonValueInfo info;
  const char* end = cverr::jsonScanValue(value, info);
  if (!end) return "<malformed>";
  return std::string(value, end);
}

std::string memberText(const cverr::Status& status, const char* name) { return memberText(status.text(), name); }

std::vector<uint8_t> le32(uint32_t value) {
  return {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value >> 16),
          static_cast<uint8_t>(value >> 24)};
}

void resetBoards() {
  cvsim::routing::resetRouting();
  cvsim::clearInjections();
  cvsim::clearRequestLog();
}

}  // namespace routingtest
