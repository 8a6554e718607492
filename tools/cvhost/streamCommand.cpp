/*
 * Streams through the first board the plugin lists: it opens a session, generates a bitfile for
 * the board's model, loads it and hands the session to streamThrough. HeldSession closes the
 * session whether runStream returns or throws. The device list is released once the device has
 * given its session and token.
 */
#include "streamCommand.h"

#include <stdexcept>
#include <string>

#include "cvmalenoostrau/include/IDevice.h"
#include "cvmalenoostrau/include/IDeviceList.h"
#include "cvmalenoostrau/include/IFpgaSession.h"
#include "errors/tStatus.h"
#include "statusText.h"
#include "streamSession.h"

namespace cvhost {
namespace {

using Status = nCVBREMOS100::tStatus;

constexpr const char* kBoard = "board0";
constexpr uint32_t kOpenAsText = 0x40000000;
constexpr uint32_t kSessionInterface = 6;

// "Model=CV PXIe-4521K;..." -> "PXIe-4521K", the class the bitfile must name.
std::string targetClassOf(const std::string& token) {
  const std::string prefix = "Model=";
  if (token.compare(0, prefix.size(), prefix) != 0) return "";
  // Without a ';' the count is still huge after the subtraction, and substr stops at the end of
  // the token, so the whole rest is the model.
  std::string model = token.substr(prefix.size(), token.find(';') - prefix.size());
  if (model.compare(0, 3, "CV ") == 0) model.erase(0, 3);
  return model;
}

void check(const Status& status, const char* what) {
  if (status.isFail()) throw std::runtime_error(std::string(what) + " failed: " + statusText(status));
}

// Closes the host's session (which also frees it) on every way out.
struct HeldSession {
  cvzeru::IFpgaSession240* fpga = nullptr;
  ~HeldSession() {
    if (!fpga) return;
    Status status;
    // The resulting status is dropped: throwing from here while another exception unwinds would
    // end the program.
    fpga->close(0, &status);
  }
};

}  // namespace

int runStream(PluginLoader& plugin, uint64_t mebibytes, std::ostream& out, bool drawInPlace) {
  cvzeru::IDeviceList* list = plugin.openDeviceList();
  Status status;
  cvzeru::IDevice* device = list->getCount() ? list->getDevice(0, 0, &status) : nullptr;
  if (!device) {
    list->release();
    throw std::runtime_error("no board to stream through");
  }
  HeldSession session;
  session.fpga = static_cast<cvzeru::IFpgaSession240*>(device->openFpgaSession(kSessionInterface, &status));
  const std::string bitfile = streamBitfile(targetClassOf(device->getPersistentToken()));
  // Released before the check, which may throw, so that a failed openFpgaSession doesn't leave the
  // list held.
  list->release();
  check(status, "openFpgaSession");
  session.fpga->open(bitfile.c_str(), kStreamSignature, kOpenAsText, &status);
  check(status, "open");
  return streamThrough(*session.fpga, kBoard, mebibytes, out, drawInPlace);
}

}  // namespace cvhost
