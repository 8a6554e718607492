#include "listCommand.h"

#include <cstdio>
#include <iomanip>
#include <string>

#include "errors/tStatus.h"

namespace cvhost {
namespace {

// The model is the token's first field, "Model=<model>;...".
std::string modelOf(const std::string& token) {
  const std::string prefix = "Model=";
  if (token.compare(0, prefix.size(), prefix) != 0) return "";
  return token.substr(prefix.size(), token.find(';') - prefix.size());
}

std::string hex8(uint32_t value) {
  char text[11];
  std::snprintf(text, sizeof text, "0x%08X", value);
  return text;
}

std::string orDash(const char* text) { return (text && *text) ? text : "-"; }

}  // namespace

int runList(PluginLoader& plugin, std::ostream& out) {
  cvzeru::IDeviceList* list = plugin.openDeviceList();
  const uint32_t count = list->getCount();
  out << count << (count == 1 ? " board" : " boards") << "\n";
  out << std::left << std::setw(4) << "#" << std::setw(16) << "MODEL" << std::setw(12) << "SLOT" << std::setw(12)
      << "LOCATION"
      << "TOKEN  ALIAS\n";
  for (uint32_t index = 0; index < count; ++index) {
    nCVBREMOS100::tStatus status;
    cvzeru::IDevice* device = list->getDevice(index, 0, &status);
    if (!device) continue;
    const std::string token = device->getPersistentToken();
    out << std::left << std::setw(4) << index << std::setw(16) << modelOf(token) << std::setw(12)
        << orDash(device->getPxiSlotName()) << std::setw(12) << hex8(device->getPciLocationCode()) << token << "  "
        << orDash(device->getAlias()) << "\n";
  }
  list->release();
  return 0;
}

}  // namespace cvhost
