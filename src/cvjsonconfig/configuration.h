// One locked pass over the configuration file: read, test and parse it,
// rebuild the data from the stored and the present boards, and write it back
// only when the text to be written differs from the text read.
#pragma once

#include <boost/noncopyable.hpp>
#include <optional>
#include <string>

#include "cvjsonconfig/configurationData.h"
#include "cvjsonconfig/deviceIterator.h"
#include "cvjsonconfig/lockableFile.h"
#include "cvjsonconfig/passInterfaces.h"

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
  void readCommittedText(std::string& text);
  void mergePresentDevices(cJSON* document, DeviceIteratorInterface* iterator, AttributeProviderInterface* provider);
  void addStoredDevices(cJSON* devices, AttributeProviderInterface* provider);
  void addPresentDevice(cJSON* devices, DeviceIteratorInterface& iterator, AttributeProviderInterface* provider);

  ConfigurationData data_;
  LockableFile* file_;
  // The text the file holds as last read or written; none when the file must
  // be rewritten whatever the data (an interrupted rewrite was found).
  std::optional<std::string> baseline_;
  // What the recovery copy of the next rewrite holds: the last content committed.
  std::string committed_;
  UpdateableInterface* observer_;
};

}  // namespace cvjsonconfig
