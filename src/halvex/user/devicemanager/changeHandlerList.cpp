/*
 * Calls the handlers with the mutex released, so a handler may add or remove entries meanwhile.
 * While a walk runs, a removal only marks entries, which keeps the walk's place in the list valid;
 * the last walk to end erases them.
 */
#include "halvex/user/devicemanager/changeHandlerList.h"

#include <mutex>

#include "cvmalenoostrau/include/changeNotificationScope.h"
#include "errors/exception.h"

namespace cvzeru {

ChangeHandlerList::ChangeHandlerList() {
  cverr::ThrowingTStatus status;
  mutex_.initialise(status);
}

void ChangeHandlerList::add(IChangeNotificationHandler* handler) {
  if (!handler) return;
  std::lock_guard lock(mutex_);
  handlers_.push_back(Entry{handler, false, 0});
}

bool ChangeHandlerList::isRemovedAndBeingCalledLocked(IChangeNotificationHandler* handler) const {
  for (const Entry& entry : handlers_) {
    if (entry.handler == handler && entry.removed && entry.calls != 0) return true;
  }
  return false;
}

void ChangeHandlerList::remove(IChangeNotificationHandler* handler) {
  if (!handler) return;
  std::unique_lock lock(mutex_);
  if (walks_ == 0) {
    handlers_.remove_if([&](const Entry& entry) { return entry.handler == handler; });
    return;
  }
  for (Entry& entry : handlers_) {
    if (entry.handler == handler) entry.removed = true;
  }
  // Waiting here from inside a handler could mean waiting for the very call that is running.
  if (ChangeNotificationScope::isActive()) return;
  // Only marked entries count, so a handler added again meanwhile does not prolong the wait.
  callEnded_.wait(lock, [&] { return !isRemovedAndBeingCalledLocked(handler); });
}

void ChangeHandlerList::endWalkLocked() {
  // With two walks running, the first to end leaves marked entries for the second.
  if (--walks_ == 0) handlers_.remove_if([](const Entry& entry) { return entry.removed; });
}

void ChangeHandlerList::notifyAll() {
  const ChangeNotificationScope calling;
  std::unique_lock lock(mutex_);
  ++walks_;
  for (Entry& entry : handlers_) {
    if (entry.removed) continue;
    ++entry.calls;
    lock.unlock();
    try {
      entry.handler->notifyChange();
    } catch (...) {
      lock.lock();
      // The same bookkeeping as after a normal return; without it a waiting removal would never
      // wake.
      --entry.calls;
      endWalkLocked();
      callEnded_.notify_all();
      throw;
    }
    lock.lock();
    --entry.calls;
    callEnded_.notify_all();
  }
  endWalkLocked();
}

}  // namespace cvzeru
