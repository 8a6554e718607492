// The device iterator over the platform's interface enumeration, with the
// default token built from the board's PCI identity.
#pragma once

#include <boost/noncopyable.hpp>
#include <memory>
#include <string>
#include <vector>

#include "cvbremo/protons/devices/tDeviceInterfaceIterator.h"
#include "cvjsonconfig/deviceIterator.h"

namespace cvjsonconfig::internal {

// A board's property files are read once while the iterator stands on it: a
// token built from several getters (a PXI token falling back to the PCI one)
// costs one open of each file. Moving on, or any failed read, forgets them,
// so a token asked again after a failure reads the board as it is then.
class BREMODeviceIteratorWithBusToken : public DeviceIteratorInterface, private boost::noncopyable {
 public:
  // Enumeration failures are thrown with their code alone.
  explicit BREMODeviceIteratorWithBusToken(const char* interfaceClassName);
  ~BREMODeviceIteratorWithBusToken() override;

  std::string getBusString(const char* name) override;
  bool getBusU32(const char* name, uint32_t* value) override;
  std::string getDeviceString(const char* name) override;
  bool getDeviceU32(const char* name, uint32_t* value) override;
  std::string getInterfacePath() override;
  std::string getPersistentToken() override { return makeBusToken(); }
  std::string getDeviceName() override;
  void next() override;
  bool isEnd() override;

  // "PCI:VEN_%04X&DEV_%04X&SUBSYS_%04X%04X&REV_%02X/" and the slot path.
  std::string makeBusToken();

 private:
  struct PropertyBytes {
    const char* group;
    std::string name;
    std::string bytes;
  };

  // The whole file, from the board's earlier reading when there is one.
  const std::string& readBytes(const char* group, const char* name);
  std::string readString(const char* group, const char* name);
  bool readU32(const char* group, const char* name, uint32_t* value);

  std::unique_ptr<nCVMALENOOSTRAU_24_0::nCVBREMO000::tDeviceInterfaceIterator> enumeration_;
  std::vector<PropertyBytes> readings_;
};

class BREMODeviceIteratorFactoryForBus : public DeviceIteratorFactoryInterface, private boost::noncopyable {
 public:
  // The name is not copied.
  explicit BREMODeviceIteratorFactoryForBus(const char* interfaceClassName) : interfaceClassName_(interfaceClassName) {}
  DeviceIteratorInterface* createIterator() override;

 protected:
  const char* interfaceClassName() const { return interfaceClassName_; }

 private:
  const char* interfaceClassName_;
};

}  // namespace cvjsonconfig::internal
