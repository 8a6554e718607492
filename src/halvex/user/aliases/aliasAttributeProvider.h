// Gives every present board an "alias" member when it has none.
#pragma once

#include <boost/noncopyable.hpp>

#include "cvjsonconfig/passInterfaces.h"
#include "halvex/user/aliases/aliasFactory.h"

namespace cvjsonconfig {

class AliasAttributeProvider : public AttributeProviderInterface, private boost::noncopyable {
 public:
  explicit AliasAttributeProvider(AliasFactoryInterface* factory) : factory_(factory) {}
  void provide(DeviceIteratorInterface* iterator, ConfigurationData& data, cJSON* persistentObject,
               cJSON* volatileObject) override;

 private:
  AliasFactoryInterface* factory_;
};

}  // namespace cvjsonconfig
