// The name part of a register or FIFO, by which hosts look them up.
#pragma once

#include <cstdint>
#include <string>

#include "halvex/user/bitfile/resourceDescriptor.h"

namespace cvzeru {

class NamedResource {
 public:
  NamedResource() = default;
  explicit NamedResource(std::string name) : name(std::move(name)) {}
  virtual ~NamedResource() = default;
  NamedResource(const NamedResource&) = default;
  NamedResource& operator=(const NamedResource&) = default;

  virtual const ResourceDescriptor& getDescriptor() const = 0;
  virtual uint32_t getResourceId() const = 0;

  const std::string& getName() const { return name; }
  // Byte-wise equality of the whole name.
  bool matches(const std::string& other) const { return name == other; }

  std::string name;
};

}  // namespace cvzeru
