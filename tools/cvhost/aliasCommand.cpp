#include "aliasCommand.h"

#include <cstdint>
#include <cstring>
#include <string>

#include "boardLookup.h"
#include "errors/tStatus.h"
#include "statusText.h"

namespace cvhost {
namespace {

constexpr int32_t kNameCollision = -52013;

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
    errors << "cvhost: the alias was refused: " << statusText(status) << "\n";
    return 1;
  }
  out << token << ": alias " << (alias.empty() ? "removed" : alias) << "\n";
  return 0;
}

}  // namespace cvhost
