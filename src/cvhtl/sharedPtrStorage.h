// Reference-counted storage behind cvhtl::SharedPtr. The owners together hold
// one weak reference, so the storage outlives the object while weak
// references remain.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>

#include "cvhtl/nonCopyable.h"

namespace cvhtl {

namespace bremo {
// Storage memory comes from malloc.
struct Allocator {
  static void* allocate(size_t size) noexcept { return std::malloc(size); }
  static void deallocate(void* memory) noexcept { std::free(memory); }
};
}  // namespace bremo

struct DeallocatorUsingDelete {
  template <typename T>
  void operator()(T* object) const {
    delete object;
  }
};

namespace internal {

class SharedPtrStorageBase : private NonCopyableT<SharedPtrStorageBase> {
 public:
  // Ends the object's life.
  virtual void dispose() = 0;
  // Ends the storage's own life and frees its memory.
  virtual void destroy() = 0;
  virtual ~SharedPtrStorageBase() = default;

  void addReference() { useCount_.fetch_add(1, std::memory_order_relaxed); }
  // Drops one owner; the last disposes the object and, without weak references, the storage.
  void release();
  void addWeakReference() { weakCount_.fetch_add(1, std::memory_order_relaxed); }
  void releaseWeak();

  int32_t useCount() const { return useCount_.load(std::memory_order_acquire); }
  int32_t weakCount() const { return weakCount_.load(std::memory_order_acquire); }

 protected:
  SharedPtrStorageBase() = default;

 private:
  std::atomic<int32_t> useCount_{1};
  std::atomic<int32_t> weakCount_{1};
};

template <typename T, typename AllocatorT = bremo::Allocator, typename DeleterT = DeallocatorUsingDelete>
class SharedPtrStorageIndirect final : public SharedPtrStorageBase {
 public:
  // Null when no memory is left; the object then stays the caller's.
  static SharedPtrStorageIndirect* create(T* object) noexcept {
    void* memory = AllocatorT::allocate(sizeof(SharedPtrStorageIndirect));
    if (memory == nullptr) return nullptr;
    return new (memory) SharedPtrStorageIndirect(object);
  }

  void dispose() override {
    DeleterT()(object_);
    object_ = nullptr;
  }

  void destroy() override {
    this->~SharedPtrStorageIndirect();
    AllocatorT::deallocate(this);
  }

  ~SharedPtrStorageIndirect() override = default;

  // The memory is the allocator's, also for a deleting destructor.
  static void operator delete(void* memory) { AllocatorT::deallocate(memory); }

 private:
  explicit SharedPtrStorageIndirect(T* object) : object_(object) {}

  T* object_;
};

}  // namespace internal
}  // namespace cvhtl
