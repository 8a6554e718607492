// Allocation that reports failure through a status instead of throwing:
//   T* object = new (status) T(...);   // null when status failed or memory ran out
// The object is released with plain delete (delete[] for the array form).
#pragma once

#include <cstddef>

#include "errors/tStatus.h"

void* operator new(std::size_t size, nCVBREMOS100::tStatus& status) noexcept;
void* operator new[](std::size_t size, nCVBREMOS100::tStatus& status) noexcept;
// Only reached when a constructor throws after the allocation succeeded.
void operator delete(void* pointer, nCVBREMOS100::tStatus& status) noexcept;
void operator delete[](void* pointer, nCVBREMOS100::tStatus& status) noexcept;
