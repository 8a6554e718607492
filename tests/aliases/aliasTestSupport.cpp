/*
 * Provides the boards and helpers that the alias tests share. The sandbox options fix the
 * simulated boards; BoardList discovers them and gives them tokens, and AliasWorld builds the
 * alias services on that list. The remaining functions remove, read or rewrite the configuration
 * file behind the services' back.
 */
#include "aliases/aliasTestSupport.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "cvsim/gtestMain.h"
#include "halvex/user/devicemanager/boardDiscovery.h"
#include "halvex/user/devicemanager/pxiLocation.h"

namespace cvsim {

SandboxOptions testSandboxOptions() {
  SandboxOptions options;
  options.boards = defaultBoards(aliastest::kBoardCount);
  // The last board loses its PXI location, so board 4 gets a token made from its PCI path.
  options.boards.back().pxi.reset();
  return options;
}

}  // namespace cvsim

namespace aliastest {

// Vendor and device must both match before the subsystem picks the model; anything else gets the
// fallback name.
std::string ModelNames::getModelName(uint32_t vendorId, uint32_t deviceId, uint32_t subsystemId) const {
  if (vendorId != 0x1F5B || deviceId != 0x5A3E) return "Unknown device";
  switch (subsystemId) {
    case 0x3B21: return "CV PXIe-4521K";
    case 0x3B22: return "CV PXIe-4522K";
    case 0x3B23: return "CV PXIe-4525K";
    case 0x3B2F: return "CV PXIe-4526K";
    default: return "Unknown device";
  }
}

cvzeru::DeviceInfoList BoardList::listDevices(uint64_t* generation) {
  // One session serves the whole listing. The locator captures it by reference and so must not
  // outlive this call.
  cvzeru::PxiSessionHolder session;
  const cvzeru::PxiLocator locate = [&](uint32_t bus, uint32_t device, uint32_t function, const std::string& model,
                                        std::string* token, std::string* pxiSlotName) {
    return cvzeru::describePxiLocation(pxiLibrary_, session, bus, device, function, model, token, pxiSlotName);
  };
  cvzeru::DeviceInfoList boards;
  for (cvzeru::DeviceInfo& board : cvzeru::discoverBoards(cvzeru::kAliasInterfaceClassName, modelNames_, locate)) {
    boards.push_back(std::make_shared<cvzeru::DeviceInfo>(board));
  }
  if (generation) *generation = generation_;
  return boards;
}

// Relies on the order of the members: the status exists before the library, and the names and
// library before the board list that refers to them. The services come last, once the boards are
// known to be there.
AliasWorld::AliasWorld() : pxiLibrary_(pxiStatus_), boardList_(modelNames_, pxiLibrary_) {
  pxiLibrary_.loaded = !pxiStatus_.isFail();
  if (!pxiLibrary_.loaded) throw std::runtime_error("the PXI stand-in did not load");
  boards_ = boardList_.listDevices(nullptr);
  // Tests address boards by index up to kBoardCount - 1, so a different number stops the set-up
  // here.
  if (boards_.size() != kBoardCount) throw std::runtime_error("the sandbox does not hold the test boards");
  services_ = std::make_unique<cvzeru::AliasServices>(&boardList_, &modelNames_, &pxiLibrary_);
}

void resetConfiguration(const char* content) {
  ::unlink(kConfigurationPath);
  // Null leaves no file at all, whereas an empty string creates an empty one.
  if (content) {
    std::ofstream out(kConfigurationPath, std::ios::binary);
    out << content;
  }
}

// A missing file reads as "", the same as an empty one.
std::string readConfiguration() {
  std::ifstream in(kConfigurationPath, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void writeConfigurationLocked(const std::string& content) {
  // Opened without O_TRUNC: emptying the file before the lock is held would show an empty text to
  // a process that is reading under the lock.
  const int descriptor = ::open(kConfigurationPath, O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  if (descriptor < 0) throw std::runtime_error("cannot open the configuration file");
  flock(descriptor, LOCK_EX);
  const bool written = ftruncate(descriptor, 0) == 0 &&
                       pwrite(descriptor, content.data(), content.size(), 0) == static_cast<ssize_t>(content.size());
  // Unlocked and closed before the result is examined, so that a failed write does not keep the
  // lock or the descriptor.
  flock(descriptor, LOCK_UN);
  ::close(descriptor);
  if (!written) throw std::runtime_error("cannot write the configuration file");
}

}  // namespace aliastest
