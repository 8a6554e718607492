// Where the device model meets sessions: builds the per-open user session of
// a board, and its legacy session adapter.
#pragma once

#include <cstdint>
#include <memory>

#include "halvex/user/devicemanager/deviceInfo.h"

namespace cvzeru {

class IFpgaSessionTraditional;

namespace user {
class Session;
}

class ISessionFactory {
 public:
  // Opens the board with the bitfile text; throws what any part throws.
  virtual std::unique_ptr<user::Session> createSession(const std::shared_ptr<DeviceInfo>& device,
                                                       const char* bitfileText, const char* expectedSignature,
                                                       uint32_t openFlags) = 0;
  // A new legacy adapter for the board, owned by the caller.
  virtual IFpgaSessionTraditional* createTraditionalSession(const std::shared_ptr<DeviceInfo>& device) = 0;
  virtual ~ISessionFactory() = default;
};

}  // namespace cvzeru
