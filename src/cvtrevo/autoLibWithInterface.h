// A loaded library together with the table of its entry points.
#pragma once

#include "cvdynlib/autoLib.h"

namespace cvdynlib {

template <class Interface>
class AutoLibWithInterface : private AutoLib {
 public:
  AutoLibWithInterface() = default;
  virtual ~AutoLibWithInterface() = default;

  using AutoLib::handle;
  using AutoLib::reset;

  Interface& entryPoints() { return interface_; }
  const Interface& entryPoints() const { return interface_; }

 private:
  Interface interface_;
};

}  // namespace cvdynlib
