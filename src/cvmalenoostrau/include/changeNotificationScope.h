// Marks the calling thread as one that is calling change handlers. The board
// side and the alias side call their handlers on threads of their own, and a
// handler may add or remove handlers of either side from inside its call: a
// removal made there must not wait for calls in progress on the other side's
// thread, which may itself be waiting for this one.
#pragma once

namespace cvzeru {

class ChangeNotificationScope {
 public:
  ChangeNotificationScope() { ++depth(); }
  ~ChangeNotificationScope() { --depth(); }
  ChangeNotificationScope(const ChangeNotificationScope&) = delete;
  ChangeNotificationScope& operator=(const ChangeNotificationScope&) = delete;

  // True while the calling thread is inside a handler call of either side.
  static bool isActive() { return depth() != 0; }

 private:
  // One counter per thread for the whole library, whichever side counts.
  static int& depth() {
    static thread_local int calls = 0;
    return calls;
  }
};

}  // namespace cvzeru
