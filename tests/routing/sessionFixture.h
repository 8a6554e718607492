// A routing adaptor session on the first simulated board.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "cvfoskra/FOSKRoutingAdaptorSession.h"
#include "cvsim/control.h"
#include "errors/exception.h"
#include "routing/routingTestSupport.h"

namespace routingtest {

// The code of the cverr exception that `operation` throws (0 when none), and its report.
template <typename Operation>
int32_t thrownCode(Operation&& operation, std::string* report = nullptr) {
  try {
    operation();
  } catch (cverr::ExceptionBase& exception) {
    if (report) *report = exception.status.text();
    return exception.code();
  }
  return 0;
}

class SessionTest : public testing::Test {
 protected:
  void SetUp() override {
    resetBoards();
    session = std::make_unique<cvfosk::FOSKRoutingAdaptorSession>(kRoutingPath, &reallocateText, nullptr, nullptr);
    cvsim::clearRequestLog();
  }
  void TearDown() override {
    session.reset();
    resetBoards();
  }

  std::unique_ptr<cvfosk::FOSKRoutingAdaptorSession> session;
};

}  // namespace routingtest
