#include "halvex/user/devicemanager/changeHandlerList.h"

#include <mutex>

#include "errors/exception.h"

namespace cvzeru {

ChangeHandlerList::ChangeHandlerList() {
  cverr::ThrowingTStatus status;
  mutex_.initialise(status);
}

void ChangeHandlerList::add(IChangeNotificationHandler* handler) {
  if (!handler) return;
  std::lock_guard lock(mutex_);
  handlers_.push_back(handler);
}

void ChangeHandlerList::remove(IChangeNotificationHandler* handler) {
  std::lock_guard lock(mutex_);
  if (walkDepth_ == 0) {
    handlers_.remove(handler);
    return;
  }
  // A walk holds iterators into the list: blank the entries, purge after it.
  for (IChangeNotificationHandler*& entry : handlers_) {
    if (entry == handler) entry = nullptr;
  }
}

void ChangeHandlerList::notifyAll() {
  std::lock_guard lock(mutex_);
  struct WalkScope {
    ChangeHandlerList& list;
    explicit WalkScope(ChangeHandlerList& owner) : list(owner) { ++list.walkDepth_; }
    ~WalkScope() {
      if (--list.walkDepth_ == 0) list.purgeRemoved();
    }
  } walk(*this);
  for (IChangeNotificationHandler* handler : handlers_) {
    if (handler) handler->notifyChange();
  }
}

void ChangeHandlerList::purgeRemoved() { handlers_.remove(nullptr); }

}  // namespace cvzeru
