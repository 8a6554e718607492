// What a host (or the alias manager) implements to hear that the set of boards
// or their aliases changed. The slot order is fixed by the host.
#pragma once

namespace cvzeru {

class IChangeNotificationHandler {
 public:
  // Called on the thread that noticed the change; it must not block for long.
  virtual void notifyChange() = 0;
  virtual ~IChangeNotificationHandler() = default;
};

}  // namespace cvzeru
