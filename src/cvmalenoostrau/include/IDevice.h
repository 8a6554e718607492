// One board as the host sees it. The slot order is fixed by the host; never
// insert, move or remove a slot.
#pragma once

#include <cstdint>

#include "tStatus.h"


namespace cvzeru {

class IFpgaSession;

class IDevice {
 public:
  using tStatus = nCVBREMOS100::tStatus;

  virtual int32_t getInterfaceVersion() = 0;
  // Texts stay owned by the device and valid until it is destroyed.
  virtual const char* getPersistentToken() = 0;
  virtual uint32_t getPciLocationCode() = 0;
  virtual void setResourceNumber(uint32_t value, tStatus* status) = 0;
  // 0xFFFFFFFF when it cannot be read.
  virtual uint32_t getResourceNumber() = 0;
  virtual uint32_t getConstantOne() = 0;
  virtual const char* getPxiSlotName() = 0;
  // Valid until the next getAlias or setAlias; null when aliases are not supported.
  virtual const char* getAlias() = 0;
  // `conflicting` (may be null) receives the device of this list that holds the alias.
  virtual void setAlias(const char* alias, uint32_t mode, IDevice** conflicting, tStatus* status) = 0;
  // Interface levels 0 to 6 (cvzeru::host::kNewestFpgaSessionInterface); the
  // caller owns the session and ends it with its close or release, once. The
  // session may outlive the device and its list, not the plugin.
  virtual IFpgaSession* openFpgaSession(uint32_t interfaceVersion, tStatus* status) = 0;
  virtual ~IDevice() = default;
};

}  // namespace cvzeru
