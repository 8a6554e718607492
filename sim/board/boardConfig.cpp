/*
 * Builds the descriptions of simulated boards and derives the names and paths their files get.
 * Property values are kept as the raw bytes that later become file contents, numbers and text each
 * in one fixed encoding. Default boards depend on their index alone, so the same index gives the
 * same board each time.
 */
#include "cvsim/boardConfig.h"

#include <cstdio>

namespace cvsim {

// Four bytes, lowest first, whatever the host's byte order: 0x1F5B becomes 5B 1F 00 00.
PropertyBytes numberProperty(std::uint32_t value) {
  return {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
          static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)};
}

// The terminating zero is part of the value, so "A" takes two bytes.
PropertyBytes textProperty(const std::string& text) {
  PropertyBytes bytes(text.begin(), text.end());
  bytes.push_back(0);
  return bytes;
}

// A backslash is an ordinary character in a Linux file name, so this stays a single path
// component, as does nodeName.
std::string BoardConfig::interfaceDirectoryName(const char* interfaceClass) const {
  return std::string(interfaceClass) + "\\" + interfaceSuffix;
}

std::string BoardConfig::nodeName(const char* interfaceClass) const {
  return name + "\\" + interfaceDirectoryName(interfaceClass);
}

std::string BoardConfig::nodePath(const char* interfaceClass) const {
  return "/dev/cv/" + nodeName(interfaceClass);
}

std::string BoardConfig::deviceDirectory() const { return "/proc/driver/cv/" + name; }

namespace {

struct Model {
  std::uint32_t subsystemId;
  const char* name;
  const char* targetClass;
};

constexpr Model kModels[] = {
    {0x3B21, "CV PXIe-4521K", "PXIe-4521K"},
    {0x3B22, "CV PXIe-4522K", "PXIe-4522K"},
    {0x3B23, "CV PXIe-4525K", "PXIe-4525K"},
    {0x3B2F, "CV PXIe-4526K", "PXIe-4526K"},
};

std::string formatted(const char* format, unsigned value) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

}  // namespace

// Models repeat after the table's end: index 5 takes entry 1, subsystem 0x3B22. The same index
// gives bus 8, slot path "0000:00:1c.0/0000:08:00.0" and serial number "01F5A005".
BoardConfig defaultBoard(unsigned index) {
  const Model& model = kModels[index % std::size(kModels)];
  const unsigned bus = 3 + index;
  BoardConfig board;
  board.name = "board" + std::to_string(index);
  board.busProperties = {
      {"pciVendorID", numberProperty(0x1F5B)},
      {"pciDeviceID", numberProperty(0x5A3E)},
      {"pciSubsystemID", numberProperty(model.subsystemId)},
      {"pciSubsystemVendorID", numberProperty(0x1F5B)},
      {"pciRevision", numberProperty(0)},
      {"pciBusNumber", numberProperty(bus)},
      {"pciDeviceNumber", numberProperty(0)},
      {"pciFunctionNumber", numberProperty(0)},
      {"pciSlotPath", textProperty(formatted("0000:00:1c.0/0000:%02x:00.0", bus))},
      {"busType", numberProperty(0x20706369)},  // "pci "
      {"numaNode", numberProperty(0)},
  };
  board.deviceProperties = {
      {"serialNumber", textProperty(formatted("01F5%04X", 0xA000 + index))},
      {"zeruProductName", textProperty(model.name)},
      {"zeruFpgaTargetClass", textProperty(model.targetClass)},
      {"zeruHardwareRevision", textProperty("A")},
      {"zeruNumberOfSlots", numberProperty(1)},
  };
  board.pxi = PxiLocation{1, 2 + index, 0};
  return board;
}

// A longer list starts with the same boards as a shorter one; a count of 0 gives none.
std::vector<BoardConfig> defaultBoards(unsigned count) {
  std::vector<BoardConfig> boards;
  for (unsigned i = 0; i < count; ++i) boards.push_back(defaultBoard(i));
  return boards;
}

}  // namespace cvsim
