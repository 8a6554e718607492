// The binding of the optional PXI chassis query library "libcvulmo.so.1".
#pragma once

#include <cstdint>

#include "errors/status.h"
#include "pxiquery/ulmoEntryPoints.h"

namespace cvulmo {

constexpr const char* kLibraryName = "libcvulmo.so.1";
constexpr int kEntryPointCount = 17;

class ULMOLibrary {
 public:
  virtual ~ULMOLibrary() = default;
#define CVULMO_DECLARE_FORWARD(name, result, parameters, arguments) virtual result name parameters = 0;
  CVULMO_ENTRY_POINTS(CVULMO_DECLARE_FORWARD)
#undef CVULMO_DECLARE_FORWARD
};

// Loads the library and its entry points into `status`; never throws. Once a
// lookup has failed, the later pointers stay null.
class DynamicULMOLibrary : public ULMOLibrary {
 public:
  explicit DynamicULMOLibrary(cverr::Status& status);
  DynamicULMOLibrary(const DynamicULMOLibrary&) = delete;
  DynamicULMOLibrary& operator=(const DynamicULMOLibrary&) = delete;
  ~DynamicULMOLibrary() override;

#define CVULMO_DECLARE_OVERRIDE(name, result, parameters, arguments) result name parameters override;
  CVULMO_ENTRY_POINTS(CVULMO_DECLARE_OVERRIDE)
#undef CVULMO_DECLARE_OVERRIDE

  bool hasLibrary() const { return handle_ != nullptr; }

 private:
  void* handle_ = nullptr;
#define CVULMO_DECLARE_POINTER(name, result, parameters, arguments) result(*name##_) parameters = nullptr;
  CVULMO_ENTRY_POINTS(CVULMO_DECLARE_POINTER)
#undef CVULMO_DECLARE_POINTER
};

}  // namespace cvulmo

namespace cvzeru {

// `loaded` is true exactly when the library and all its entry points were found.
class UlmoLibrary : public cvulmo::DynamicULMOLibrary {
 public:
  explicit UlmoLibrary(cverr::Status& status) : DynamicULMOLibrary(status) {}
  bool loaded = false;
};

}  // namespace cvzeru
