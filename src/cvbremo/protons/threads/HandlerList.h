// Handlers registered with a count per handler, called in registration order.
// tHandler needs a notifyChange() operation.
//
// Handlers are called without the list's mutex held: a handler may reach
// another list (the board side's and the alias side's are called on threads of
// their own), whose thread may at the same time be calling a handler that
// reaches this list. A removal that unlists a handler waits until no other
// thread is calling it, so the caller may destroy it then; made on a thread
// that is itself inside a call of this list, it does not wait, since the call
// it would wait for may be making the same removal. A removal made inside a
// call of another list still waits: the caller may be about to destroy what
// this list's call is using (a teardown run from a handler, at exit).
#pragma once

#include <condition_variable>
#include <cstdint>
#include <list>
#include <mutex>

#include "cvbremo/quarks/sync/tMutex.h"
#include "errors/exception.h"

namespace nCVMALENOOSTRAU_24_0::nCVBREMO000 {

// Marks the calling thread as inside a handler call of one list; the scopes of
// nested calls (a handler reaching another list) chain on the stack.
class HandlerCallScope {
 public:
  explicit HandlerCallScope(const void* list) : list_(list), outer_(innermost()) { innermost() = this; }
  ~HandlerCallScope() { innermost() = outer_; }
  HandlerCallScope(const HandlerCallScope&) = delete;
  HandlerCallScope& operator=(const HandlerCallScope&) = delete;
  static bool isInside(const void* list) {
    for (const HandlerCallScope* scope = innermost(); scope; scope = scope->outer_) {
      if (scope->list_ == list) return true;
    }
    return false;
  }

 private:
  static const HandlerCallScope*& innermost() {
    static thread_local const HandlerCallScope* scope = nullptr;
    return scope;
  }
  const void* list_;
  const HandlerCallScope* outer_;
};

template <class tHandler>
class HandlerList {
 public:
  // How a handler added again is kept.
  enum class Repeats {
    // One entry with a count: called once per walk, each add needs its remove.
    counted,
    // One entry per add, each called; a remove unlists all of them.
    listed,
  };

  // A mutex that cannot be made is thrown as -52003.
  explicit HandlerList(Repeats repeats = Repeats::counted) : repeats_(repeats) {
    cverr::ThrowingTStatus status;
    mutex_.initialise(status);
  }
  HandlerList(const HandlerList&) = delete;
  HandlerList& operator=(const HandlerList&) = delete;

  // Null is ignored.
  void add(tHandler* handler) {
    if (!handler) return;
    std::lock_guard<tMutex> hold(mutex_);
    if (repeats_ == Repeats::counted) {
      if (Entry* entry = findLive(handler)) {
        ++entry->count;
        return;
      }
    }
    entries_.push_back(Entry{handler, 1, 0});
  }

  // Takes one count away (every entry when repeats are listed); once the
  // handler is unlisted, waits for its calls on other threads to end. Unknown
  // handlers are ignored.
  void remove(tHandler* handler) {
    std::unique_lock<tMutex> hold(mutex_);
    bool unlisted = false;
    for (Entry& entry : entries_) {
      if (entry.handler != handler || entry.count == 0) continue;
      entry.count = repeats_ == Repeats::counted ? entry.count - 1 : 0;
      unlisted = entry.count == 0;
      if (repeats_ == Repeats::counted) break;
    }
    if (unlisted && !HandlerCallScope::isInside(this)) {
      // Looked up again after every wake: a new add may list the handler again.
      callEnded_.wait(hold, [&] { return findLive(handler) || !isBeingCalled(handler); });
    }
    if (walks_ == 0) sweepLocked();
  }

  // Calls every listed handler once per entry, in order. An exception from a
  // handler ends the walk and leaves.
  void notify() {
    notify([] { throw; });
  }

  // The same, but an exception from a handler is given to `onFailure` (called
  // inside the catch) and the walk goes on unless it throws.
  template <class tOnFailure>
  void notify(tOnFailure&& onFailure) {
    const HandlerCallScope calling(this);
    std::unique_lock<tMutex> hold(mutex_);
    const WalkScope walk(*this);
    for (Entry& entry : entries_) {
      if (entry.count == 0) continue;
      const CallScope call(entry, hold, callEnded_);
      try {
        entry.handler->notifyChange();
      } catch (...) {
        onFailure();
      }
    }
  }

 private:
  struct Entry {
    tHandler* handler;
    uint32_t count;
    // Calls of this entry in progress.
    uint32_t calls;
  };

  // Counts the walk; entries are unlinked only once no walk stands on them.
  struct WalkScope {
    explicit WalkScope(HandlerList& list) : list(list) { ++list.walks_; }
    ~WalkScope() {
      if (--list.walks_ == 0) list.sweepLocked();
    }
    HandlerList& list;
  };

  // One call of an entry, made with the mutex released.
  struct CallScope {
    CallScope(Entry& entry, std::unique_lock<tMutex>& hold, std::condition_variable_any& ended)
        : entry(entry), hold(hold), ended(ended) {
      ++entry.calls;
      hold.unlock();
    }
    ~CallScope() {
      hold.lock();
      --entry.calls;
      ended.notify_all();
    }
    Entry& entry;
    std::unique_lock<tMutex>& hold;
    std::condition_variable_any& ended;
  };

  Entry* findLive(tHandler* handler) {
    for (Entry& entry : entries_) {
      if (entry.handler == handler && entry.count != 0) return &entry;
    }
    return nullptr;
  }

  bool isBeingCalled(tHandler* handler) const {
    for (const Entry& entry : entries_) {
      if (entry.handler == handler && entry.calls != 0) return true;
    }
    return false;
  }

  void sweepLocked() {
    entries_.remove_if([](const Entry& entry) { return entry.count == 0 && entry.calls == 0; });
  }

  const Repeats repeats_;
  tMutex mutex_;
  std::condition_variable_any callEnded_;
  std::list<Entry> entries_;
  // Walks in progress, on any thread.
  uint32_t walks_ = 0;
};

}  // namespace nCVMALENOOSTRAU_24_0::nCVBREMO000
