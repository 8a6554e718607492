// Sessions on simulated boards as a host holds them: the plugin's device
// manager and the session factory over it, and FPGA sessions of board 0.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "cvmalenoostrau/source/pluginSingletons.h"
#include "cvmalenoostrau/source/session/sessionFactoryOstra.h"
#include "cvsim/control.h"
#include "cvsim/fpga.h"
#include "errors/tStatus.h"
#include "halvex/user/session/FpgaSession.h"
#include "sessionBitfiles.h"

namespace sessiontest {

constexpr const char* kBoard = "board0";
constexpr uint32_t kAsText = 0x40000000;
constexpr uint32_t kControlRegister = kRegisterBase + 0x1FFFC;

using Status = nCVBREMOS100::tStatus;

// Polls `condition` until it holds or the deadline passes.
inline bool eventually(const std::function<bool()>& condition,
                       std::chrono::milliseconds limit = std::chrono::milliseconds(10000)) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::yield();
  }
  return true;
}

using SessionPointer = std::unique_ptr<cvzeru::IFpgaSession240, void (*)(cvzeru::IFpgaSession*)>;

inline SessionPointer holdSession(cvzeru::IFpgaSession* session) {
  return SessionPointer(static_cast<cvzeru::IFpgaSession240*>(session),
                        [](cvzeru::IFpgaSession* held) { if (held) held->release(); });
}

class SessionOnBoards : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    plugin() = std::make_unique<cvmalenoostrau::PluginSingletons>(cvmalenoostrau::buildPluginSingletons());
    factory() = std::make_unique<cvmalenoostrau::SessionFactoryOstra>(*plugin()->deviceManager, *plugin()->pxiLibrary);
  }
  static void TearDownTestSuite() {
    factory().reset();
    cvmalenoostrau::destroyPluginSingletons(*plugin());
    plugin().reset();
  }
  void SetUp() override {
    cvsim::resetFpgaModel(kBoard);
    cvsim::clearInjections();
    cvsim::clearRequestLog();
  }
  void TearDown() override { cvsim::clearInjections(); }

  static std::unique_ptr<cvmalenoostrau::PluginSingletons>& plugin() {
    static std::unique_ptr<cvmalenoostrau::PluginSingletons> instance;
    return instance;
  }
  static std::unique_ptr<cvmalenoostrau::SessionFactoryOstra>& factory() {
    static std::unique_ptr<cvmalenoostrau::SessionFactoryOstra> instance;
    return instance;
  }

  static std::shared_ptr<cvzeru::DeviceInfo> board(const std::string& name = kBoard) {
    for (const auto& device : plugin()->deviceManager->listDevices(nullptr))
      if (device->interfacePath.find("/" + name + "\\") != std::string::npos) return device;
    ADD_FAILURE() << "no " << name;
    return nullptr;
  }

  // A session as openFpgaSession hands it out: not open yet.
  SessionPointer newSession(const std::string& name = kBoard) {
    return holdSession(new cvzeru::FpgaSession(board(name), factory().get()));
  }

  // A session opened with the bitfile text; the status must stay clean.
  SessionPointer openedSession(const std::string& text = sessionBitfile(), uint32_t flags = 0,
                               const char* signature = kSignatureA) {
    SessionPointer session = newSession();
    Status status;
    session->open(text.c_str(), signature, flags | kAsText, &status);
    EXPECT_EQ(status.code, 0);
    return session;
  }

  static int32_t openCode(cvzeru::IFpgaSession& session, const std::string& text, uint32_t flags,
                          const char* signature = kSignatureA) {
    Status status;
    session.open(text.c_str(), signature, flags, &status);
    return status.code;
  }
};

}  // namespace sessiontest
