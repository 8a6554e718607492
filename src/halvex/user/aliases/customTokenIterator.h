// The device iterator and factory whose token comes from a token generator.
#pragma once

#include "cvjsonconfig/busTokenIterator.h"
#include "halvex/user/aliases/persistentTokenGenerator.h"

namespace cvzeru {

// Replaces the base iterator's token with one from a borrowed generator. The factory below passes
// its generator to each iterator it creates, and getPersistentToken() hands the iterator itself
// over, so that the generator can read the bus properties through it.
class DeviceIteratorCustomPersistentToken : public cvjsonconfig::internal::BREMODeviceIteratorWithBusToken {
 public:
  // The generator is not owned.
  DeviceIteratorCustomPersistentToken(const char* interfaceClassName, IPersistentTokenGenerator* generator)
      : BREMODeviceIteratorWithBusToken(interfaceClassName), generator_(generator) {}
  std::string getPersistentToken() override { return generator_->generateToken(*this); }

 private:
  IPersistentTokenGenerator* generator_;
};

class DeviceIteratorFactoryCustomPersistentToken : public cvjsonconfig::internal::BREMODeviceIteratorFactoryForBus {
 public:
  DeviceIteratorFactoryCustomPersistentToken(const char* interfaceClassName, IPersistentTokenGenerator* generator)
      : BREMODeviceIteratorFactoryForBus(interfaceClassName), generator_(generator) {}
  // The factory keeps no pointer to the new iterator, so releasing it falls to the caller. The
  // generator must outlive the iterators too, even those that outlast the factory.
  cvjsonconfig::DeviceIteratorInterface* createIterator() override {
    return new DeviceIteratorCustomPersistentToken(interfaceClassName(), generator_);
  }

 private:
  IPersistentTokenGenerator* generator_;
};

}  // namespace cvzeru
