// Handlers registered with a count per handler, called in registration order.
// tHandler needs a notifyChange() operation.
#pragma once

#include <cstdint>
#include <list>
#include <mutex>

#include "cvbremo/quarks/sync/tMutex.h"
#include "errors/exception.h"

namespace nCVMALENOOSTRAU_24_0::nCVBREMO000 {

template <class tHandler>
class HandlerList {
 public:
  // A mutex that cannot be made is thrown as -52003.
  HandlerList() {
    cverr::ThrowingTStatus status;
    mutex_.initialise(status);
  }
  HandlerList(const HandlerList&) = delete;
  HandlerList& operator=(const HandlerList&) = delete;

  // A handler added again is counted again, not listed twice. Null is ignored.
  void add(tHandler* handler) {
    if (!handler) return;
    std::lock_guard<tMutex> hold(mutex_);
    if (Entry* entry = find(handler)) {
      ++entry->count;
      return;
    }
    entries_.push_back(Entry{handler, 1});
  }

  // Takes one count away; the last one unlists the handler. Unknown handlers
  // are ignored.
  void remove(tHandler* handler) {
    std::lock_guard<tMutex> hold(mutex_);
    Entry* entry = find(handler);
    if (!entry || entry->count == 0) return;
    --entry->count;
    if (entry->count == 0 && notifyDepth_ == 0) sweepLocked();
  }

  // Calls every listed handler once, holding the mutex (also released when a
  // handler throws). A handler may add or remove handlers on this thread: a
  // removed entry is only unlinked once no notify walks the list any more.
  void notify() {
    std::lock_guard<tMutex> hold(mutex_);
    NotifyScope scope(*this);
    for (Entry& entry : entries_) {
      if (entry.count > 0) entry.handler->notifyChange();
    }
  }

 private:
  struct Entry {
    tHandler* handler;
    uint32_t count;
  };

  struct NotifyScope {
    explicit NotifyScope(HandlerList& list) : list(list) { ++list.notifyDepth_; }
    ~NotifyScope() {
      if (--list.notifyDepth_ == 0) list.sweepLocked();
    }
    HandlerList& list;
  };

  // The live entry of handler (count above 0), or one awaiting its unlinking.
  Entry* find(tHandler* handler) {
    for (Entry& entry : entries_) {
      if (entry.handler == handler) return &entry;
    }
    return nullptr;
  }

  void sweepLocked() {
    entries_.remove_if([](const Entry& entry) { return entry.count == 0; });
  }

  tMutex mutex_;
  std::list<Entry> entries_;
  // How many notify calls (nested on the holding thread) walk the list now.
  uint32_t notifyDepth_ = 0;
};

}  // namespace nCVMALENOOSTRAU_24_0::nCVBREMO000
