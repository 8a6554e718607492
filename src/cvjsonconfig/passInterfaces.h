// What a configuration pass calls out to: the observer of its commits and the
// provider that fills each board's new objects.
#pragma once

#include <cjson/cJSON.h>

#include "cvjsonconfig/configurationData.h"
#include "cvjsonconfig/deviceIterator.h"

namespace cvjsonconfig {

class UpdateableInterface {
 public:
  virtual void update(ConfigurationData& data) = 0;
  virtual ~UpdateableInterface() = default;
};

class AttributeProviderInterface {
 public:
  virtual ~AttributeProviderInterface() = default;
  // `iterator` stands on the board when it is present, and is null for a board
  // only known from the file.
  virtual void provide(DeviceIteratorInterface* iterator, ConfigurationData& data, cJSON* persistentObject,
                       cJSON* volatileObject) = 0;
};

}  // namespace cvjsonconfig
