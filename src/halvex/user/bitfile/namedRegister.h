// An element of the bitfile's register list.
#pragma once

#include <cstdint>
#include <string>

#include "halvex/user/bitfile/namedResource.h"
#include "halvex/user/bitfile/registerInfo.h"

namespace cvzeru {

class NamedRegister : public RegisterInfo, public NamedResource {
 public:
  // Set in a resource id when an access to the register may time out.
  static constexpr uint32_t kAccessMayTimeoutBit = 0x80000000u;

  NamedRegister() = default;
  NamedRegister(const RegisterInfo& info, std::string name) : RegisterInfo(info), NamedResource(std::move(name)) {}

  const RegisterDescriptor& getDescriptor() const override { return descriptor; }
  // The register address a host receives; bit 31 travels with it.
  uint32_t getResourceId() const override {
    const uint32_t address = baseOffset + offset;
    return accessMayTimeout ? (address | kAccessMayTimeoutBit) : address;
  }
};

}  // namespace cvzeru
