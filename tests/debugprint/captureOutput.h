// Captures what the debug print hands to its output hook, restoring the hook afterwards.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "debugprint/debugPrint.h"

class CapturedOutput : public ::testing::Test {
 protected:
  void SetUp() override {
    lines().clear();
    saved_ = cvsdbg_output.exchange(&capture);
  }
  void TearDown() override { cvsdbg_output.store(saved_); }

  static std::vector<std::string>& lines() {
    static std::vector<std::string> captured;
    return captured;
  }
  static std::string all() {
    std::string text;
    for (const std::string& line : lines()) text += line;
    return text;
  }

 private:
  static void capture(const char* line) { lines().emplace_back(line); }
  cvsdbg_OutputHook saved_ = nullptr;
};
