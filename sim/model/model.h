// The board model of this process: board states, the descriptors open on
// simulated nodes, the request log, injections and notification
// registrations. One instance, reached through model().
#pragma once

#include <sys/types.h>

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "cvsim/control.h"
#include "model/boardState.h"
#include "model/injections.h"
#include "model/requestLog.h"

namespace cvsim::model {

struct RequestSpec;

// The functions every request runs through are hidden (here and in the
// model's other headers): bound inside the library, their calls are direct
// rather than through the PLT, and may be inlined.

class Model {
 public:
  Model();

  // The interposed calls, for descriptors the node table knows.
  void noteOpened(int fd, const char* path);
  [[gnu::visibility("hidden")]] int ioctl(int fd, std::uint32_t board, Interface interface, unsigned long number,
                                          void* argument);
  ssize_t read(int fd, std::uint32_t board, Interface interface, void* buffer, std::size_t size);
  ssize_t write(int fd, std::uint32_t board, Interface interface, const void* data, std::size_t size);
  void* map(std::uint32_t board, Interface interface, void* address, std::size_t length, int protection, int flags,
            off_t offset);
  void noteUnmapped(void* address, std::size_t length);
  void noteClosed(int fd);

  // Control.
  // A board added after its name was removed is a new board, with fresh state.
  void addBoard(const std::string& name);
  void removeBoard(const std::string& name);
  template <typename Action>
  auto withBoard(const std::string& name, Action action) {
    std::lock_guard lock(mutex_);
    return action(boardNamed(name));
  }
  Injections& injections() { return injections_; }
  std::mutex& mutex() { return mutex_; }
  std::vector<LoggedRequest> log(bool onlyNumber, std::uint32_t number);
  std::uint64_t count(std::uint32_t number);
  void clearLog();
  void setLogCapacity(std::size_t records);
  std::vector<NotificationRegistration> registrations();

 private:
  struct Registration {
    std::uint32_t board;
    Interface interface;
    std::uint64_t cookie;
    std::uint32_t port;
    std::uint32_t selector;
  };
  struct Mapping {
    std::uint32_t board;
    Interface interface;
    std::size_t length;
  };

  // The board's current state, created when unknown.
  std::uint32_t boardIndex(const std::string& name);
  std::uint32_t newBoard(const std::string& name);
  BoardState& boardNamed(const std::string& name);
  // `spec` is the request's row of the table, null when it has none.
  [[gnu::visibility("hidden")]] int refuse(LogRecord& record, int errnoValue, const RequestSpec* spec = nullptr);
  [[gnu::visibility("hidden")]] void append(const LogRecord& record, const RequestSpec* spec = nullptr);
  int registerNotification(LogRecord& record, void* argument);
  int unregisterNotification(LogRecord& record, unsigned long selector);
  [[gnu::visibility("hidden")]] int descriptorRequest(BoardState& state, LogRecord& record, const RequestSpec& spec,
                                                      void* argument, std::unique_lock<std::mutex>& lock);

  std::mutex mutex_;
  std::vector<std::unique_ptr<BoardState>> boards_;  // removed boards' too
  std::unordered_map<std::string, std::uint32_t> current_;  // name -> newest state of that name
  RequestLog log_;
  Injections injections_;
  std::vector<Registration> registrations_;
  // ioctl requests by number: by row of the request table, and the rest
  // (unknown numbers, a board already removed, notification requests).
  std::vector<std::uint64_t> rowCounts_;
  std::unordered_map<std::uint32_t, std::uint64_t> otherCounts_;
  std::map<std::uintptr_t, Mapping> mappings_;
  std::atomic<bool> anyMapping_{false};  // spares every other munmap the lock
};

[[gnu::visibility("hidden")]] Model& model();

}  // namespace cvsim::model
