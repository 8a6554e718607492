// The token that names a board across reboots, made through the
// configuration store's device iterator. The texts are the device manager's,
// so a board's token in its description and in the configuration file agree.
#pragma once

#include <string>

#include "cvjsonconfig/deviceIterator.h"
#include "halvex/user/devicemanager/IPciModelNameIdentifier.h"
#include "pxiquery/ulmoLibrary.h"

namespace cvzeru {

class IPersistentTokenGenerator {
 public:
  virtual ~IPersistentTokenGenerator() = default;
  virtual std::string generateToken(cvjsonconfig::DeviceIteratorInterface& iterator) = 0;
};

// "Model=<model>;PCISlotPath=<slot path>"; property failures are thrown.
class PersistentTokenGeneratorPci : public IPersistentTokenGenerator {
 public:
  explicit PersistentTokenGeneratorPci(const IPciModelNameIdentifier* modelNames) : modelNames_(modelNames) {}
  std::string generateToken(cvjsonconfig::DeviceIteratorInterface& iterator) override;

 private:
  const IPciModelNameIdentifier* modelNames_;
};

// "Model=<model>;Chassis=<n>;Slot=<n>" for a board the PXI library places in
// a chassis, otherwise the PCI token.
class PersistentTokenGeneratorPxi : public IPersistentTokenGenerator {
 public:
  PersistentTokenGeneratorPxi(const IPciModelNameIdentifier* modelNames, UlmoLibrary* pxiLibrary)
      : modelNames_(modelNames), pxiLibrary_(pxiLibrary) {}
  std::string generateToken(cvjsonconfig::DeviceIteratorInterface& iterator) override;

 private:
  // Never throws; false when the board cannot be placed.
  bool makePxiToken(cvjsonconfig::DeviceIteratorInterface& iterator, std::string* token);

  const IPciModelNameIdentifier* modelNames_;
  UlmoLibrary* pxiLibrary_;
};

}  // namespace cvzeru
