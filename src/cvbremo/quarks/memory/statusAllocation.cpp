/*
 * Builds the status forms of new and delete on the global ones, with one shared helper for the
 * single and array forms.
 */
#include "cvbremo/quarks/memory/statusAllocation.h"

#include <new>

#include "errors/statusCodes.h"

namespace {

template <void* (*allocate)(std::size_t, const std::nothrow_t&) noexcept>
void* allocateWithStatus(std::size_t size, nCVBREMOS100::tStatus& status) {
  // The null result makes the new expression skip the constructor, and the earlier error stays in
  // place.
  if (status.isFail()) return nullptr;
  void* pointer = allocate(size, std::nothrow);
  if (pointer == nullptr) {
    status.setCode(nCVBREMOS100::cvbremoerr_memoryFull, "cvmalenoostrau", __FILE__, __LINE__);
  }
  return pointer;
}

}  // namespace

void* operator new(std::size_t size, nCVBREMOS100::tStatus& status) noexcept {
  // The template's parameter type picks the nothrow overload.
  return allocateWithStatus<&::operator new>(size, status);
}

void* operator new[](std::size_t size, nCVBREMOS100::tStatus& status) noexcept {
  return allocateWithStatus<&::operator new[]>(size, status);
}

void operator delete(void* pointer, nCVBREMOS100::tStatus&) noexcept { ::operator delete(pointer); }

void operator delete[](void* pointer, nCVBREMOS100::tStatus&) noexcept { ::operator delete[](pointer); }
