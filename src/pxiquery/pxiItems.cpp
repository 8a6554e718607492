/*
 * Implements navigation between the kinds of PXI items. A Session is opened first; chassis and
 * devices are reached from it, and slots and trigger bridges from a chassis, while the
 * containing-item calls lead back up. Each handle the library returns is wrapped at once in an
 * item that closes it.
 */
#include "pxiquery/pxiItems.h"

namespace cvulmo {
namespace {

uint64_t openPxiSession(uint32_t kind, ULMOLibrary& library) {
  cverr::ThrowingStatus status;
  return library.openPXISession(kind, status);
}

uint64_t openContaining(const Item& item, uint32_t kind) {
  cverr::ThrowingStatus status;
  return item.library().openContainingItem(item.handle(), kind, status);
}

}  // namespace

Slot Device::getContainingSlot() const { return Slot(openContaining(*this, kContainingSlot), library()); }

Chassis Device::getContainingChassis() const { return Chassis(openContaining(*this, kContainingChassis), library()); }

DeviceAddress Device::getAddress() const {
  // `reserved` keeps its default 0; the other three fields each cost one library query, and any of
  // them may throw.
  DeviceAddress address;
  address.function = getU32Attribute(kPciFunctionAttribute);
  address.device = getU32Attribute(kPciDeviceAttribute);
  address.bus = getU32Attribute(kPciBusAttribute);
  return address;
}

// openContainer runs before collectItems is entered, so if it throws there is no container to
// destroy; afterwards the guard in collectItems owns it.
std::vector<Device> Slot::getDevices() const { return collectItems<Device>(openContainer(kDevicesOfSlot), library()); }

Chassis Slot::getContainingChassis() const { return Chassis(openContaining(*this, kContainingChassis), library()); }

Chassis TriggerBridge::getContainingChassis() const {
  return Chassis(openContaining(*this, kContainingChassis), library());
}

std::vector<Slot> Chassis::getSlots() const { return collectItems<Slot>(openContainer(kSlotsOfChassis), library()); }

std::vector<TriggerBridge> Chassis::getTriggerBridges() const {
  return collectItems<TriggerBridge>(openContainer(kTriggerBridgesOfChassis), library());
}

// The session is opened while the base's arguments are evaluated, so a failure throws before an
// Item exists and no handle gets closed.
Session::Session(uint32_t kind, ULMOLibrary& library) : Item(openPxiSession(kind, library), library) {}

Device Session::openDeviceByAddress(DeviceAddress address) const {
  uint64_t handle;
  {
    // The status ends with this block, before the handle is wrapped, so a failed call leaves no
    // Device behind.
    cverr::ThrowingStatus status;
    handle = library().openDeviceByAddr(this->handle(), &address, status);
  }
  return Device(handle, library());
}

Chassis Session::openChassisByNumber(uint32_t number) const {
  uint64_t handle;
  {
    cverr::ThrowingStatus status;
    handle = library().openChassisByNumber(this->handle(), number, status);
  }
  return Chassis(handle, library());
}

std::vector<Chassis> Session::getChassis() const {
  return collectItems<Chassis>(openContainer(kChassisOfSession), library());
}

uint32_t Session::waitForSessionInvalidation(uint32_t value) const {
  cverr::ThrowingStatus status;
  return library().waitForSessionInvalidation(handle(), value, status);
}

// Takes no status, so unlike the wait it reports no failure.
void Session::cancelWaitForInvalidation() const { library().cancelWaitForInvalidation(handle()); }

}  // namespace cvulmo
