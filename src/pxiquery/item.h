// A handle of the PXI chassis query library, closed when its owner dies and
// duplicated when copied. Failed library calls are thrown as cverr::Exception.
#pragma once

#include <cstdint>
#include <vector>

#include "errors/exception.h"
#include "pxiquery/ulmoLibrary.h"

namespace cvulmo {

class Item {
 public:
  Item(uint64_t handle, ULMOLibrary& library) : library_(&library), handle_(handle) {}
  Item(const Item& other);
  // A moved-from item owns nothing and closes nothing.
  Item(Item&& other) noexcept : library_(other.library_), handle_(other.handle_) { other.library_ = nullptr; }
  Item& operator=(const Item&) = delete;
  Item& operator=(Item&&) = delete;
  virtual ~Item();

  virtual uint32_t getU32Attribute(uint32_t id) const;
  // The library keeps the text.
  virtual const char* getStringAttribute(uint32_t id) const;
  virtual std::vector<Item> getItems(uint32_t containerKind) const;

  uint64_t handle() const { return handle_; }
  ULMOLibrary& library() const { return *library_; }

 protected:
  uint64_t openContainer(uint32_t containerKind) const;

 private:
  ULMOLibrary* library_;
  uint64_t handle_;
};

// Walks a container into items of one class; the container is destroyed in
// every case, and on a failure the items collected so far are closed.
template <class ItemClass>
std::vector<ItemClass> collectItems(uint64_t container, ULMOLibrary& library) {
  struct ContainerGuard {
    ULMOLibrary& library;
    uint64_t container;
    ~ContainerGuard() { library.destroyItemContainer(container); }
  } guard{library, container};
  std::vector<ItemClass> items;
  uint64_t iterator;
  {
    cverr::ThrowingStatus status;
    iterator = library.ItemIterator_begin(container, status);
  }
  for (;;) {
    uint64_t end;
    {
      cverr::ThrowingStatus status;
      end = library.ItemIterator_end(container, status);
    }
    if (iterator == end) break;
    uint64_t handle;
    {
      cverr::ThrowingStatus status;
      handle = library.ItemIterator_nextItem(container, &iterator, status);
    }
    ItemClass temporary(handle, library);
    items.push_back(temporary);
  }
  return items;
}

}  // namespace cvulmo
