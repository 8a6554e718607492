// How a configuration pass visits the boards present now.
#pragma once

#include <cstdint>
#include <string>

namespace cvjsonconfig {

// Every getter speaks of the board the iterator stands on.
class DeviceIteratorInterface {
 public:
  virtual ~DeviceIteratorInterface() = default;
  virtual std::string getBusString(const char* name) = 0;
  virtual bool getBusU32(const char* name, uint32_t* value) = 0;
  virtual std::string getDeviceString(const char* name) = 0;
  virtual bool getDeviceU32(const char* name, uint32_t* value) = 0;
  virtual std::string getInterfacePath() = 0;
  virtual std::string getPersistentToken() = 0;
  virtual std::string getDeviceName() = 0;
  virtual void next() = 0;
  virtual bool isEnd() = 0;
};

class DeviceIteratorFactoryInterface {
 public:
  virtual ~DeviceIteratorFactoryInterface() = default;
  // Owned by the caller, standing on the first board.
  virtual DeviceIteratorInterface* createIterator() = 0;
};

}  // namespace cvjsonconfig
