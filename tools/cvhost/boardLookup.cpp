#include "boardLookup.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "cvsim/sandbox.h"
#include "errors/tStatus.h"

namespace cvhost {
namespace {

constexpr const char* kBoardTree = "/proc/driver/cv";

bool isNumber(const std::string& text) {
  return !text.empty() && text.size() < 10 && text.find_first_not_of("0123456789") == std::string::npos;
}

bool names(cvzeru::IDevice& device, const std::string& board) {
  const char* alias = device.getAlias();
  const char* slot = device.getPxiSlotName();
  return board == device.getPersistentToken() || (slot && board == slot) || (alias && *alias && board == alias);
}

// A 4-byte little-endian bus property of a simulated board, or -1.
int64_t busProperty(const std::string& board, const char* name) {
  std::ifstream in(std::string(kBoardTree) + "/" + board + "/busProperties/" + name, std::ios::binary);
  const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (bytes.size() != 4) return -1;
  return bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<int64_t>(bytes[3]) << 24;
}

// The code the plugin gives a board at that PCI address.
int64_t simLocationCode(const std::string& board) {
  const int64_t bus = busProperty(board, "pciBusNumber");
  const int64_t device = busProperty(board, "pciDeviceNumber");
  const int64_t function = busProperty(board, "pciFunctionNumber");
  if (bus < 0 || device < 0 || function < 0) return -1;
  return 0x10000000 | bus << 16 | (255 - device) << 8 | function;
}

// The simulated boards are the directories of the board tree.
std::vector<std::string> simBoards() {
  std::vector<std::string> names;
  if (!cvsim::insideSandbox()) return names;
  std::error_code failure;
  for (const auto& entry : std::filesystem::directory_iterator(kBoardTree, failure)) {
    const std::string name = entry.path().filename();
    if (name.empty() || name[0] == '.') continue;  // one being built
    names.push_back(name);
  }
  return names;
}

}  // namespace

cvzeru::IDevice* findBoard(cvzeru::IDeviceList& list, const std::string& board) {
  const uint32_t count = list.getCount();
  int64_t simCode = -1;
  for (const std::string& name : simBoards())
    if (name == board) simCode = simLocationCode(name);
  for (uint32_t index = 0; index < count; ++index) {
    nCVBREMOS100::tStatus status;
    cvzeru::IDevice* device = list.getDevice(index, 0, &status);
    if (!device) continue;
    if (isNumber(board) ? std::to_string(index) == board : names(*device, board)) return device;
    if (simCode >= 0 && device->getPciLocationCode() == simCode) return device;
  }
  return nullptr;
}

std::string simBoardOf(cvzeru::IDevice& device) {
  for (const std::string& name : simBoards())
    if (simLocationCode(name) == device.getPciLocationCode()) return name;
  return "";
}

}  // namespace cvhost
