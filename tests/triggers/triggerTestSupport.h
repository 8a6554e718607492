// The route-configuration stand-in reached through the real binding, with a
// recording layer in front of it that can make one step fail, and small
// stand-ins for the alias manager and the PXI handler.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "cvtrevo/trevoBinding.h"
#include "halvex/user/aliases/IAliasManager.h"
#include "halvex/user/attributes/IAttributeHandler.h"

namespace triggertest {

// The client library loaded once for the whole binary.
cvtrevoapi::TrevoCpp& loadedRouteClient();

struct RouteCall {
  std::string step;
  uint32_t route = 0;
  std::string terminal;  // calculateRoute's source
};

class RecordingTrevo final : public cvtrevoapi::TrevoCpp {
 public:
  explicit RecordingTrevo(cvtrevoapi::TrevoCpp& real = loadedRouteClient()) : real_(real) {}

  // The next `count` calls of `step` fail with `code` (and a report) instead of reaching the library.
  void failNext(const std::string& step, int32_t code, int count = 1);
  std::vector<RouteCall> calls();
  std::vector<std::string> steps();
  void clearCalls();

  cvtrevoapi::Word createSession(cvtrevoapi::Word status) override;
  void destroySession(cvtrevoapi::Word session) override;
  uint32_t calculateRoute(cvtrevoapi::Word session, cvtrevoapi::Word source, cvtrevoapi::Word destination,
                          cvtrevoapi::Word attributes, cvtrevoapi::Word status) override;
  void reserveRoute(cvtrevoapi::Word session, uint32_t route, cvtrevoapi::Word status) override;
  void programRoute(cvtrevoapi::Word session, uint32_t route, cvtrevoapi::Word status) override;
  void unprogramRoute(cvtrevoapi::Word session, uint32_t route, cvtrevoapi::Word status) override;
  void unreserveRoute(cvtrevoapi::Word session, uint32_t route, cvtrevoapi::Word status) override;
  void destroyRoute(cvtrevoapi::Word session, uint32_t route, cvtrevoapi::Word status) override;

 private:
  // Records the call; true when it is to fail (the status then holds the code).
  bool record(const std::string& step, uint32_t route, cvtrevoapi::Word status, const std::string& terminal = "");

  cvtrevoapi::TrevoCpp& real_;
  std::mutex mutex_;
  std::vector<RouteCall> calls_;
  std::map<std::string, std::pair<int32_t, int>> failures_;
};

class FakeAliasManager final : public cvzeru::IAliasManager {
 public:
  void setAliasText(const std::string& token, const std::string& alias);

  void addChangeHandler(cvzeru::IChangeNotificationHandler*) override {}
  void removeChangeHandler(cvzeru::IChangeNotificationHandler*) override {}
  std::string getAlias(const cvzeru::DeviceInfo& board) override;
  void setAlias(const cvzeru::DeviceInfo&, const std::string&, int32_t, std::string*) override {}

 private:
  std::mutex mutex_;
  std::map<std::string, std::string> aliases_;
};

// Answers chassis (27) and slot (28), or claims neither.
class FakePxiHandler final : public cvzeru::AttributeHandlerNone {
 public:
  FakePxiHandler(uint32_t chassis, uint32_t slot, bool claims = true)
      : chassis_(chassis), slot_(slot), claims_(claims) {}
  uint32_t getU32Attribute(uint32_t id, bool* handled) override;

 private:
  uint32_t chassis_;
  uint32_t slot_;
  bool claims_;
};

// The code of what `action` throws, 0 when it throws nothing; `report` gets the exception's text.
template <class Action>
int32_t thrownCode(Action&& action, std::string* report = nullptr);

}  // namespace triggertest

#include "triggerTestSupport.inl"
