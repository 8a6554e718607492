// The change handlers of the device manager, in registration order with
// duplicates. A handler may remove itself (or any other) while the handlers
// are being called without breaking the walk.
//
// Handlers are called without the list's mutex held: a handler may reach the
// alias side, whose thread may at the same time be calling a handler that
// reaches this list. A removal waits until the handler it removes is no longer
// being called, so the caller may destroy it then; made from inside a handler
// call, it does not wait (see ChangeNotificationScope).
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <list>

#include "cvbremo/quarks/sync/tMutex.h"
#include "cvmalenoostrau/include/IChangeNotificationHandler.h"

namespace cvzeru {

class ChangeHandlerList {
 public:
  // Throws -52003 when the mutex cannot be made.
  ChangeHandlerList();
  ChangeHandlerList(const ChangeHandlerList&) = delete;
  ChangeHandlerList& operator=(const ChangeHandlerList&) = delete;

  // Null is ignored.
  void add(IChangeNotificationHandler* handler);
  // Removes every registration of `handler`.
  void remove(IChangeNotificationHandler* handler);
  // Calls every handler in order; an exception from one ends the walk and
  // leaves.
  void notifyAll();

 private:
  struct Entry {
    IChangeNotificationHandler* handler;
    bool removed;
    // Calls of this entry in progress.
    uint32_t calls;
  };

  // A removed registration of `handler` whose call is still in progress.
  bool isRemovedAndBeingCalledLocked(IChangeNotificationHandler* handler) const;
  void endWalkLocked();

  nCVMALENOOSTRAU_24_0::nCVBREMO000::tMutex mutex_;
  std::condition_variable_any callEnded_;
  std::list<Entry> handlers_;
  // Walks in progress; while there are any, removals only mark entries, so
  // the walks' positions stay valid, and the last walk to end erases them.
  size_t walks_ = 0;
};

}  // namespace cvzeru
