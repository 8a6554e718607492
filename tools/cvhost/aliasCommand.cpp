#include "aliasCommand.h"

#include <cstdint>
#include <cstring>
#include <string>

#include "errors/tStatus.h"

namespace cvhost {
namespace {

constexpr int32_t kNameCollision = -52013;

bool isNumber(const std::string& text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

bool names(cvzeru::IDevice& device, const std::string& board) {
  const char* alias = device.getAlias();
  return board == device.getPersistentToken() || board == device.getPxiSlotName() || (alias && board == alias);
}

cvzeru::IDevice* findBoard(cvzeru::IDeviceList& list, const std::string& board) {
  const uint32_t count = list.getCount();
  for (uint32_t index = 0; index < count; ++index) {
    nCVBREMOS100::tStatus status;
    cvzeru::IDevice* device = list.getDevice(index, 0, &status);
    if (!device) continue;
    if (isNumber(board) ? std::to_string(index) == board : names(*device, board)) return device;
  }
  return nullptr;
}

}  // namespace

int runAlias(PluginLoader& plugin, const std::string& board, const std::string& alias, bool takeOver,
             std::ostream& out, std::ostream& errors) {
  cvzeru::IDeviceList* list = plugin.openDeviceList();
  cvzeru::IDevice* device = findBoard(*list, board);
  if (!device) {
    errors << "cvhost: no board " << board << "\n";
    list->release();
    return 1;
  }
  cvzeru::IDevice* conflicting = nullptr;
  nCVBREMOS100::tStatus status;
  device->setAlias(alias.c_str(), takeOver ? 1 : 0, &conflicting, &status);
  const std::string token = device->getPersistentToken();
  const std::string other = conflicting ? conflicting->getPersistentToken() : "";
  list->release();
  if (status.code == kNameCollision) {
    errors << "cvhost: the alias " << alias << " is in use by " << (other.empty() ? "another board" : other)
           << " (--take-over takes it)\n";
    return 1;
  }
  if (status.isFail()) {
    errors << "cvhost: the alias was refused: status " << status.code << "\n";
    return 1;
  }
  out << token << ": alias " << (alias.empty() ? "removed" : alias) << "\n";
  return 0;
}

}  // namespace cvhost
