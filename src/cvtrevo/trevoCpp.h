// The route-configuration client as one object: a test and a forwarding call
// per entry point, in table order.
#pragma once

#include <cstddef>
#include <cstdint>

#include "cvtrevo/trevoEntryPoints.h"

namespace cvtrevoapi {

constexpr const char* kLibraryName = "libcvtrevoapi.so.1";

enum class EntryPoint : size_t {
#define CVTREVO_ENUM(name, Name, result, shape) name,
  CVTREVO_ENTRY_POINTS(CVTREVO_ENUM)
#undef CVTREVO_ENUM
};

constexpr size_t kEntryPointCount = 57;

// The symbols in table order ("cvtrevoapi_" + name).
extern const char* const kEntryPointSymbols[kEntryPointCount];

#define CVTREVO_EXPAND(macro, arguments) macro arguments
#define CVTREVO_PARAMETERS(parameters, arguments) parameters
#define CVTREVO_ARGUMENTS(parameters, arguments) arguments

class TrevoCppInterface {
 public:
  virtual ~TrevoCppInterface() = default;
#define CVTREVO_DECLARE(name, Name, result, shape) \
  virtual bool has##Name() const = 0;              \
  virtual result name CVTREVO_EXPAND(CVTREVO_PARAMETERS, (shape)) = 0;
  CVTREVO_ENTRY_POINTS(CVTREVO_DECLARE)
#undef CVTREVO_DECLARE
};

class TrevoCpp : public TrevoCppInterface {
 public:
  // The forwarding calls check nothing: a filled binding has every pointer.
#define CVTREVO_OVERRIDE(name, Name, result, shape)                                             \
  bool has##Name() const override { return entryPoints_[size_t(EntryPoint::name)] != nullptr; } \
  result name CVTREVO_EXPAND(CVTREVO_PARAMETERS, (shape)) override {                            \
    using Function = result(*) CVTREVO_EXPAND(CVTREVO_PARAMETERS, (shape));                     \
    return reinterpret_cast<Function>(entryPoints_[size_t(EntryPoint::name)])                   \
        CVTREVO_EXPAND(CVTREVO_ARGUMENTS, (shape));                                             \
  }
  CVTREVO_ENTRY_POINTS(CVTREVO_OVERRIDE)
#undef CVTREVO_OVERRIDE

  void setEntryPoint(size_t index, void* address) { entryPoints_[index] = address; }

 private:
  void* entryPoints_[kEntryPointCount] = {};
};

}  // namespace cvtrevoapi
