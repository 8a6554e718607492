// Paths and small helpers shared by the tests on simulated boards.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace driverTests {

inline const std::string kProductClass = "cvmalenoostrak_cvmalenoostra";
inline const std::string kRoutingClass = "routing_routing";

inline std::string nodePath(const std::string& board, const std::string& interfaceClass) {
  return "/dev/cv/" + board + "\\" + interfaceClass + "\\0";
}

// Little-endian record bytes, built in field order.
class Bytes {
 public:
  Bytes& u8(uint8_t value) { return put(&value, 1); }
  Bytes& u16(uint16_t value) { return put(&value, 2); }
  Bytes& u32(uint32_t value) { return put(&value, 4); }
  Bytes& i32(int32_t value) { return put(&value, 4); }
  Bytes& u64(uint64_t value) { return put(&value, 8); }
  Bytes& address(const void* pointer) { return u64(reinterpret_cast<uint64_t>(pointer)); }
  Bytes& zeros(size_t count) {
    bytes_.insert(bytes_.end(), count, 0);
    return *this;
  }
  operator std::vector<uint8_t>() const { return bytes_; }

 private:
  Bytes& put(const void* value, size_t size) {
    const auto* first = static_cast<const uint8_t*>(value);
    bytes_.insert(bytes_.end(), first, first + size);
    return *this;
  }
  std::vector<uint8_t> bytes_;
};

// Runs `onExpiry` unless disarmed within `seconds`: a blocking wait under test
// is ended (and the test fails on its result) instead of hanging.
class Deadline {
 public:
  Deadline(std::function<void()> onExpiry, int seconds = 20)
      : worker_([this, onExpiry = std::move(onExpiry), seconds] {
          std::unique_lock lock(mutex_);
          if (!disarmed_.wait_for(lock, std::chrono::seconds(seconds), [this] { return done_; })) onExpiry();
        }) {}
  ~Deadline() {
    {
      std::lock_guard lock(mutex_);
      done_ = true;
    }
    disarmed_.notify_all();
    worker_.join();
  }

 private:
  std::mutex mutex_;
  std::condition_variable disarmed_;
  bool done_ = false;
  std::thread worker_;
};

}  // namespace driverTests
