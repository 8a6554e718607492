// One locked pass over the configuration file: read, test and parse it,
// rebuild the data from the stored and the present boards, and write it back
// only when its content differs from what the file holds.
#pragma once

#include <boost/noncopyable.hpp>
#include <string>

#include "cvjsonconfig/configurationData.h"
#include "cvjsonconfig/deviceIterator.h"
#include "cvjsonconfig/lockableFile.h"
#include "cvjsonconfig/passInterfaces.h"
#include "cvjsonlh/jsonPtr.h"

namespace cvjsonconfig {

class Configuration : private boost::noncopyable {
 public:
  // Locks the file for the object's life and runs the load; a failed load
  // unlocks and is thrown. A null iterator stands for no present board.
  Configuration(LockableFile* file, DeviceIteratorInterface* iterator, AttributeProviderInterface* provider,
                UpdateableInterface* observer);
  virtual ~Configuration();

  // Writes the data when its text differs from what the file holds.
  void commit();

  ConfigurationData& getData() { return data_; }

 private:
  void load(DeviceIteratorInterface* iterator, AttributeProviderInterface* provider);
  void mergePresentDevices(cJSON* document, DeviceIteratorInterface* iterator, AttributeProviderInterface* provider);
  void addStoredDevices(cJSON* devices, AttributeProviderInterface* provider);
  void addPresentDevice(cJSON* devices, DeviceIteratorInterface& iterator, AttributeProviderInterface* provider);

  ConfigurationData data_;
  LockableFile* file_;
  // The document the file holds as last read or written; null when the file
  // was empty.
  cJSONUtils::JsonPtr baseline_;
  UpdateableInterface* observer_;
};

}  // namespace cvjsonconfig
