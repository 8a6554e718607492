#include "cvhtl/sharedPtrStorage.h"

namespace cvhtl {
namespace internal {

void SharedPtrStorageBase::release() {
  if (useCount_.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
  dispose();
  // Only the last owner gives up the owners' weak reference; another owner
  // doing so would free the storage under the one still using it.
  if (weakCount_.load(std::memory_order_acquire) == 1 ||
      weakCount_.fetch_sub(1, std::memory_order_acq_rel) == 1) {
    destroy();
  }
}

void SharedPtrStorageBase::releaseWeak() {
  if (weakCount_.fetch_sub(1, std::memory_order_acq_rel) == 1) destroy();
}

}  // namespace internal
}  // namespace cvhtl
