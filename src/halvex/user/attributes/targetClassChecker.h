// Whether a bitfile was compiled for a class of board that the device is.
#pragma once

#include <memory>

#include "halvex/user/attributes/IAttributeHandler.h"
#include "halvex/user/bitfile/bitfile.h"

namespace cvzeru {

class ITargetClassChecker {
 public:
  virtual ~ITargetClassChecker() = default;
  virtual bool isCompatible(const Bitfile& bitfile) = 0;
};

// Asks the device's attribute chain for its target classes (string 6); a
// chain that does not answer it is -52003.
class TargetClassCheckerDefault final : public ITargetClassChecker {
 public:
  explicit TargetClassCheckerDefault(std::shared_ptr<IAttributeHandler> attributes)
      : attributes_(std::move(attributes)) {}

  bool isCompatible(const Bitfile& bitfile) override;

 private:
  std::shared_ptr<IAttributeHandler> attributes_;
};

}  // namespace cvzeru
