#include "debugprint/trace.h"

namespace nCVMALENOOSTRAU_24_0 {
namespace nCVBREMO000 {

namespace {
constexpr uint32_t kLibraryTraceLimit = 50;
// Built when the library is loaded, destroyed at exit.
tTrace gLibraryTrace(tConsoleTraceDestination::instance(), true, kLibraryTraceLimit);
}  // namespace

tTrace& libraryTrace() { return gLibraryTrace; }

}  // namespace nCVBREMO000
}  // namespace nCVMALENOOSTRAU_24_0
