// A host built against the installed headers only: lists the boards, opens a
// session on the first with the bitfile given, writes and reads a register.
#include <cvmalenoostrau/IDeviceList.h>
#include <cvmalenoostrau/IFpgaSession.h>
#include <cvmalenoostrau/pluginEntryPoints.h>
#include <cvmalenoostrau/sessionFlags.h>
#include <cvmalenoostrau/statusCodes.h>
#include <cvmalenoostrau/tStatus.h>

#include <cstdio>

namespace {

// Only a fatal status counts as failure; a warning passes as success. statusCodeName gives null
// for a code it does not list, and %s needs a real string, hence the fallback to "".
bool failed(const nCVBREMOS100::tStatus& status, const char* step) {
  if (status.isNotFatal()) return false;
  const char* name = cvzeru::host::statusCodeName(status.code);
  std::printf("%s failed: %lld %s\n", step, static_cast<long long>(status.code), name ? name : "");
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::printf("usage: host BITFILE SIGNATURE REGISTER\n");
    return 2;
  }
  if (cvzeru_initializePlugin() != 0) return 1;
  cvzeru::IDeviceList* list = nullptr;
  if (cvzeru_getPluginInterface(0, &list) != 0) return 1;
  nCVBREMOS100::tStatus status;
  list->refresh(&status);
  std::printf("%u boards\n", list->getCount());
  // Board 0 is asked for only when the count is not zero. With no boards the null pointer ends the
  // program before failed() looks at the status.
  cvzeru::IDevice* device = list->getCount() ? list->getDevice(0, 0, &status) : nullptr;
  if (!device || failed(status, "getDevice")) return 1;
  std::printf("board 0: %s\n", device->getPersistentToken());
  // The static_cast checks nothing at run time, so the type named here must stay in step with the
  // interface constant passed to openFpgaSession.
  auto* session = static_cast<cvzeru::IFpgaSession240*>(
      device->openFpgaSession(cvzeru::host::kNewestFpgaSessionInterface, &status));
  list->release();
  if (!session || failed(status, "openFpgaSession")) return 1;
  session->open(argv[1], argv[2], 0, &status);
  uint32_t id = 0;
  session->findRegister(argv[3], -1, &id, &status);
  session->writeU32(id, 0x5EED, false, &status);
  const uint32_t value = session->readU32(id, false, &status);
  const bool ok = !failed(status, "register access");
  if (ok) std::printf("register %s: read 0x%X\n", argv[3], value);
  // A fresh status keeps the outcome of close apart from that of the register access. A close
  // failure is printed only when the access succeeded, since ok is tested first.
  nCVBREMOS100::tStatus closing;
  session->close(cvzeru::host::kCloseFlagNoReset, &closing);  // session is gone from here on
  cvzeru_finalizePlugin();
  return ok && !failed(closing, "close") ? 0 : 1;
}
