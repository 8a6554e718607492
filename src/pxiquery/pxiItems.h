// The kinds of PXI query items: session, chassis, slot, trigger bridge, device.
#pragma once

#include <cstdint>
#include <vector>

#include "pxiquery/deviceAddress.h"
#include "pxiquery/item.h"

namespace cvulmo {

// Attribute ids and kinds the system uses.
constexpr uint32_t kSessionValidAttribute = 0;
constexpr uint32_t kChassisNumberAttribute = 0x1000;
constexpr uint32_t kSlotNumberAttribute = 0x2008;
constexpr uint32_t kSlotPositionAttribute = 0x2005;
constexpr uint32_t kPciBusAttribute = 0x3000;
constexpr uint32_t kPciDeviceAttribute = 0x3001;
constexpr uint32_t kPciFunctionAttribute = 0x3002;
constexpr uint32_t kContainingChassis = 1;
constexpr uint32_t kContainingSlot = 2;
constexpr uint32_t kChassisOfSession = 0;
constexpr uint32_t kSlotsOfChassis = 0x1000;
constexpr uint32_t kTriggerBridgesOfChassis = 0x1001;
constexpr uint32_t kDevicesOfSlot = 0x2000;

class Chassis;
class Slot;

// Every kind answers its attributes through slots of its own as well, at the
// place in its table that the kind fixes; they forward to the item's. The
// item's forms stay reachable for const items.
#define CVULMO_OWN_ATTRIBUTE_SLOTS                                                                  \
  using Item::getStringAttribute;                                                                  \
  using Item::getU32Attribute;                                                                     \
  virtual uint32_t getU32Attribute(uint32_t id) { return Item::getU32Attribute(id); }              \
  virtual const char* getStringAttribute(uint32_t id) { return Item::getStringAttribute(id); }

class Device : public Item {
 public:
  using Item::Item;
  virtual Slot getContainingSlot() const;
  virtual Chassis getContainingChassis() const;
  virtual DeviceAddress getAddress() const;
  CVULMO_OWN_ATTRIBUTE_SLOTS
};

class Slot : public Item {
 public:
  using Item::Item;
  CVULMO_OWN_ATTRIBUTE_SLOTS
  virtual std::vector<Device> getDevices() const;
  virtual Chassis getContainingChassis() const;
};

class TriggerBridge : public Item {
 public:
  using Item::Item;
  CVULMO_OWN_ATTRIBUTE_SLOTS
  virtual Chassis getContainingChassis() const;
};

class Chassis : public Item {
 public:
  using Item::Item;
  CVULMO_OWN_ATTRIBUTE_SLOTS
  virtual std::vector<Slot> getSlots() const;
  virtual std::vector<TriggerBridge> getTriggerBridges() const;
};

class Session : public Item {
 public:
  // Opens a query session (every caller passes 0).
  Session(uint32_t kind, ULMOLibrary& library);
  virtual Device openDeviceByAddress(DeviceAddress address) const;
  virtual Chassis openChassisByNumber(uint32_t number) const;
  virtual std::vector<Chassis> getChassis() const;
  CVULMO_OWN_ATTRIBUTE_SLOTS
  virtual uint32_t waitForSessionInvalidation(uint32_t value) const;
  virtual void cancelWaitForInvalidation() const;
  // Nonzero while the session is valid.
  bool isValid() const { return getU32Attribute(kSessionValidAttribute) != 0; }
};

#undef CVULMO_OWN_ATTRIBUTE_SLOTS

}  // namespace cvulmo
