/*
 * Ties one library handle to one object: copying duplicates the handle, destruction closes it, and
 * queries pass it on with a fresh status each.
 */
#include "pxiquery/item.h"

namespace cvulmo {

// Handle 0 is copied as it is, without asking the library for a duplicate.
Item::Item(const Item& other) : library_(other.library_), handle_(0) {
  if (other.handle_ == 0) return;
  cverr::ThrowingStatus status;
  handle_ = library_->duplicate(other.handle_, status);
}

Item::~Item() {
  // A null library_ marks an item that was moved from.
  if (library_) library_->close(handle_);
}

uint32_t Item::getU32Attribute(uint32_t id) const {
  cverr::ThrowingStatus status;
  return library_->getU32Attribute(handle_, id, status);
}

const char* Item::getStringAttribute(uint32_t id) const {
  cverr::ThrowingStatus status;
  return library_->getStringAttribute(handle_, id, status);
}

uint64_t Item::openContainer(uint32_t containerKind) const {
  cverr::ThrowingStatus status;
  return library_->getItemContainer(handle_, containerKind, status);
}

std::vector<Item> Item::getItems(uint32_t containerKind) const {
  return collectItems<Item>(openContainer(containerKind), *library_);
}

}  // namespace cvulmo
