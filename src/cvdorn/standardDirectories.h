// The standard installation directories with their built-in defaults, which a
// relocation library, when present, may move to another prefix.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "errors/status.h"

namespace cvdorn {

// Writes the relocated path of `name` into `buffer` and answers positive, 0
// for no change, negative for failure.
using RelocateFunction = int32_t (*)(const char* name, char* buffer, uint32_t size);

struct StandardDirectory {
  std::string name;
  std::string defaultValue;
  std::string currentValue;
  cverr::Status status;
};

class StandardDirectories {
 public:
  static constexpr const char* kRelocationLibrary = "libcvrelocations.so.0";
  static constexpr const char* kRelocationEntryPoint = "get_relocated_dir";
  static constexpr uint32_t kRelocationBufferSize = 255;

  // The defaults only.
  StandardDirectories();
  // The defaults, moved by the relocation library when it and its entry point
  // are there; never fails (any failure leaves the defaults).
  static StandardDirectories withRelocationLibrary();

  // Asks `relocateFunction` for every entry in order; the first failure stops
  // it (-52006 in that entry's status), the rest keep their values.
  void relocate(RelocateFunction relocateFunction);

  // Exact name, first match.
  const StandardDirectory* find(std::string_view name) const;
  const std::vector<StandardDirectory>& entries() const { return entries_; }

 private:
  void setCurrentValue(const std::string& name, std::string value);

  RelocateFunction relocateFunction_ = nullptr;
  std::vector<StandardDirectory> entries_;
};

// The table built when the library was loaded.
const StandardDirectories& standardDirectories();

}  // namespace cvdorn
