// The alias a newly seen present board receives.
#pragma once

#include <string>

#include "cvjsonconfig/configurationData.h"
#include "cvjsonconfig/deviceIterator.h"

namespace cvjsonconfig {

class AliasFactoryInterface {
 public:
  virtual ~AliasFactoryInterface() = default;
  virtual std::string getDefaultAlias(DeviceIteratorInterface& iterator, ConfigurationData& data) = 0;
};

}  // namespace cvjsonconfig

namespace cvzeru {

// This product gives no board a default alias.
class AliasFactoryNone : public cvjsonconfig::AliasFactoryInterface {
 public:
  std::string getDefaultAlias(cvjsonconfig::DeviceIteratorInterface&, cvjsonconfig::ConfigurationData&) override {
    return "";
  }
};

}  // namespace cvzeru
