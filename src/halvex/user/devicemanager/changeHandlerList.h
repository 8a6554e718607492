// The change handlers of the device manager: in registration order, a handler
// added twice is called twice, and a removal unlists every registration. A
// handler may remove itself (or any other) while the handlers are being called.
#pragma once

#include "cvbremo/protons/threads/HandlerList.h"
#include "cvmalenoostrau/include/IChangeNotificationHandler.h"

namespace cvzeru {

class ChangeHandlerList {
 public:
  // Throws -52003 when the mutex cannot be made.
  ChangeHandlerList() = default;
  ChangeHandlerList(const ChangeHandlerList&) = delete;
  ChangeHandlerList& operator=(const ChangeHandlerList&) = delete;

  // Null is ignored.
  void add(IChangeNotificationHandler* handler) { handlers_.add(handler); }
  // Removes every registration of `handler`; waits for its calls on other
  // threads to end, unless made from inside a handler call.
  void remove(IChangeNotificationHandler* handler) { handlers_.remove(handler); }
  // Calls every handler in order; an exception from one ends the walk and
  // leaves.
  void notifyAll() { handlers_.notify(); }

 private:
  using List = nCVMALENOOSTRAU_24_0::nCVBREMO000::HandlerList<IChangeNotificationHandler>;
  List handlers_{List::Repeats::listed};
};

}  // namespace cvzeru
