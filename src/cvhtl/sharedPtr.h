// The template library's shared pointer: an object pointer and its counted storage.
#pragma once

#include <cstdint>
#include <type_traits>
#include <utility>

#include "cvhtl/sharedPtrStorage.h"

namespace cvhtl {

namespace internal {
// Throws -52000 for storage that could not be allocated.
[[noreturn]] void throwStorageAllocationFailed();
}  // namespace internal

template <typename T>
class SharedPtr {
 public:
  SharedPtr() = default;

  // Takes ownership; the storage deletes the object as a U. When the storage
  // cannot be allocated the object is deleted and -52000 is thrown.
  template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  explicit SharedPtr(U* object) {
    if (object == nullptr) return;
    auto* storage = internal::SharedPtrStorageIndirect<U>::create(object);
    if (storage == nullptr) {
      DeallocatorUsingDelete()(object);
      internal::throwStorageAllocationFailed();
    }
    object_ = object;
    storage_ = storage;
  }

  SharedPtr(const SharedPtr& other) : object_(other.object_), storage_(other.storage_) { addReference(); }
  template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  SharedPtr(const SharedPtr<U>& other) : object_(other.object_), storage_(other.storage_) {
    addReference();
  }
  SharedPtr(SharedPtr&& other) noexcept : object_(other.object_), storage_(other.storage_) {
    other.object_ = nullptr;
    other.storage_ = nullptr;
  }
  template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  SharedPtr(SharedPtr<U>&& other) noexcept : object_(other.object_), storage_(other.storage_) {
    other.object_ = nullptr;
    other.storage_ = nullptr;
  }

  SharedPtr& operator=(SharedPtr other) noexcept {
    swap(other);
    return *this;
  }

  ~SharedPtr() {
    if (storage_ != nullptr) storage_->release();
  }

  void reset() { SharedPtr().swap(*this); }
  void swap(SharedPtr& other) noexcept {
    std::swap(object_, other.object_);
    std::swap(storage_, other.storage_);
  }

  T* get() const { return object_; }
  T* operator->() const { return object_; }
  T& operator*() const { return *object_; }
  explicit operator bool() const { return object_ != nullptr; }
  int32_t useCount() const { return storage_ != nullptr ? storage_->useCount() : 0; }

 private:
  template <typename U>
  friend class SharedPtr;

  void addReference() {
    if (storage_ != nullptr) storage_->addReference();
  }

  T* object_ = nullptr;
  internal::SharedPtrStorageBase* storage_ = nullptr;
};

}  // namespace cvhtl
