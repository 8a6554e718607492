// The change handlers of the device manager, in registration order with
// duplicates, under a recursive mutex. A handler may remove itself (or any
// other) while the handlers are being called without breaking the walk.
#pragma once

#include <cstddef>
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
  // leaves (the mutex is released).
  void notifyAll();

 private:
  void purgeRemoved();

  nCVMALENOOSTRAU_24_0::nCVBREMO000::tMutex mutex_;
  std::list<IChangeNotificationHandler*> handlers_;
  // Walks in progress on the holding thread; removals then only blank entries.
  size_t walkDepth_ = 0;
};

}  // namespace cvzeru
