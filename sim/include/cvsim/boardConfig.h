// Description of one simulated board: what the driver tree publishes for it
// and where it sits in a PXI chassis.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace cvsim {

// The interface classes a board publishes.
inline constexpr const char* kProductClass = "cvmalenoostrak_cvmalenoostra";
inline constexpr const char* kRoutingClass = "routing_routing";

using PropertyBytes = std::vector<std::uint8_t>;

// A number property: its 4-byte little-endian value.
PropertyBytes numberProperty(std::uint32_t value);
// A text property: the text followed by a NUL.
PropertyBytes textProperty(const std::string& text);

struct PxiLocation {
  std::uint32_t chassis = 1;
  std::uint32_t slot = 2;
  // What the chassis query reports as attribute 0x2005 of the slot item.
  std::uint32_t slotAttribute = 0;
};

struct BoardConfig {
  // Directory name under "/proc/driver/cv/" and first part of the node names.
  std::string name;
  // Text after the class name and the backslash, for both interfaces.
  std::string interfaceSuffix = "0";
  bool routingInterface = true;
  // Overrides the content of the product interface's "interfacePath" file
  // (normally the node path). Written as given, without NUL.
  std::optional<std::string> interfacePathText;
  std::map<std::string, PropertyBytes> busProperties;
  std::map<std::string, PropertyBytes> deviceProperties;
  std::optional<PxiLocation> pxi;

  std::string interfaceDirectoryName(const char* interfaceClass) const;  // "<class>\<suffix>"
  std::string nodeName(const char* interfaceClass) const;                // "<name>\<class>\<suffix>"
  std::string nodePath(const char* interfaceClass) const;                // "/dev/cv/<nodeName>"
  std::string deviceDirectory() const;                                   // "/proc/driver/cv/<name>"
};

// Board `index` of the default set: name "board<index>", vendor 0x1F5B,
// device 0x5A3E, subsystem ids cycling 0x3B21, 0x3B22, 0x3B23, 0x3B2F,
// PCI bus 3 + index, device 0, function 0, in PXI chassis 1 slot 2 + index.
BoardConfig defaultBoard(unsigned index);
std::vector<BoardConfig> defaultBoards(unsigned count);

// Parses the board config text (format in sim/README.md). Throws
// std::runtime_error with the line number on a mistake.
std::vector<BoardConfig> parseBoardConfig(const std::string& text);
std::vector<BoardConfig> loadBoardConfig(const std::string& path);

}  // namespace cvsim
