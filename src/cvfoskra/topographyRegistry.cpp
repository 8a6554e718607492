/*
 * Keeps topography pointers in a fixed table, filled in order of registration and searched
 * linearly by exact name. A static object here adds kPxiTriggerRouting during loading. Nothing
 * takes a lock, so registration has to be over before other threads look names up.
 */
#include <cstring>

#include "cvfoskra/foskErrors.h"
#include "cvfoskra/topographyInfo.h"
#include "errors/exception.h"
#include "errors/statusCodes.h"

namespace cvfosk {
namespace {

struct Registry {
  // Only pointers are kept, so a registered topography must outlive every lookup.
  const TopographyInfo* entries[kMaxTopographies];
  uint64_t count;
};

// Zero-initialised before any registration runs.
constinit Registry gRegistry{};

constexpr cverr::SourceLocation kNotFoundSite{kRegistrationFile, 41, kComponent, kBadSelectorConstant};

[[noreturn]] void throwNotFound(const char* name) {
  cverr::Exception exception;
  cverr::Status& status = exception.status;
  // The debug text is built only when this call answers true; the exception is thrown either way.
  if (status.setCodeWithLocation(nCVBREMOS100::cvteskerr_badSelector, kNotFoundSite)) {
    cverr::JsonCursor cursor;
    cverr::openOrderedData(cursor, cverr::kTranslator, status);
    const std::string text = std::string("Topography not found: ") + name;
    status.addStringMember(status.reserveJson(2), "cvfosk_debug", text.c_str());
  }
  throw exception;
}

// This system registers its topography while the library loads.
struct RegisterPxiTriggerRouting {
  RegisterPxiTriggerRouting() { registerTopography(&kPxiTriggerRouting); }
} gRegisterPxiTriggerRouting;

}  // namespace

void registerTopography(const TopographyInfo* topography) {
  if (topography == nullptr || gRegistry.count >= kMaxTopographies) return;
  gRegistry.entries[gRegistry.count++] = topography;
}

const TopographyInfo& findTopography(const char* name) {
  // Null is looked up as an empty name, because strcmp and the message text both need a real
  // string.
  if (name == nullptr) name = "";
  for (uint64_t i = 0; i < gRegistry.count; ++i)
    if (std::strcmp(gRegistry.entries[i]->name, name) == 0) return *gRegistry.entries[i];
  throwNotFound(name);
}

}  // namespace cvfosk
