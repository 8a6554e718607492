/*
 * Finds the routing interface that shares the board's PCI address. The address is read once and
 * compared with each enumerated candidate in turn, and the path of the first match is returned. If
 * the board's own address cannot be read the search fails, whereas an unreadable candidate is just
 * skipped.
 */
#include "halvex/user/routing/companionInterface.h"

#include <memory>
#include <optional>

#include "errors/exception.h"
#include "errors/statusCodes.h"

namespace cvzeru {
namespace {

// All three parts must agree: with the board at 3/0/0, a candidate at 3/0/1 does not match.
struct PciAddress {
  uint32_t bus;
  uint32_t device;
  uint32_t function;
  bool operator==(const PciAddress&) const = default;
};

PciAddress readPciAddress(const BoardEnumeration& interface) {
  const uint32_t bus = readU32Property(interface, PropertyGroup::bus, "pciBusNumber");
  const uint32_t device = readU32Property(interface, PropertyGroup::bus, "pciDeviceNumber");
  const uint32_t function = readU32Property(interface, PropertyGroup::bus, "pciFunctionNumber");
  return {bus, device, function};
}

// Interfaces whose properties cannot be read are passed over.
std::optional<PciAddress> tryReadPciAddress(const BoardEnumeration& interface) {
  // Only the library's own exceptions count as unreadable; other types still end the search.
  try {
    return readPciAddress(interface);
  } catch (const cverr::ExceptionBase&) {
    return std::nullopt;
  }
}

std::string readInterfacePath(const BoardEnumeration& interface) {
  nCVMALENOOSTRAU_24_0::nCVBREMO000::tCharArray256 path;
  {
    cverr::ThrowingTStatus status;
    interface.getInterfacePath(path, status);
  }
  return path.data();
}

std::unique_ptr<BoardEnumeration> openEnumeration(const char* interfaceClass) {
  // Declared outside the inner scope so that the enumeration outlives the status it was created
  // with.
  std::unique_ptr<BoardEnumeration> enumeration;
  {
    cverr::ThrowingTStatus status;
    enumeration = std::make_unique<BoardEnumeration>(interfaceClass, status);
  }
  return enumeration;
}

}  // namespace

std::string findCompanionInterface(const BoardEnumeration& board) {
  const PciAddress address = readPciAddress(board);
  const std::unique_ptr<BoardEnumeration> routing = openEnumeration(kCompanionInterfaceClass);
  for (; !routing->isEnd(); routing->next()) {
    // An empty optional never equals an address, so unreadable candidates need no test of their
    // own.
    if (tryReadPciAddress(*routing) == address) return readInterfacePath(*routing);
  }
  // Reached when no candidate matched, which includes an empty enumeration.
  cverr::throwStatus(nCVBREMOS100::cvbremoerr_internalError);
}

}  // namespace cvzeru
