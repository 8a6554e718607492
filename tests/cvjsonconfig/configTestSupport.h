// Helpers of the configuration store tests: boards given as a token list,
// file access and the code of a thrown exception.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "cvjsonconfig/deviceIterator.h"
#include "cvjsonconfig/passInterfaces.h"
#include "errors/exception.h"

namespace cvtest {

// A fresh directory for one test, removed with its content afterwards.
class ScratchDirectory {
 public:
  ScratchDirectory() {
    std::string pattern = (std::filesystem::temp_directory_path() / "cvconfig-XXXXXX").string();
    if (mkdtemp(pattern.data())) path_ = pattern;
    else ADD_FAILURE() << "mkdtemp failed";
  }
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;
  ~ScratchDirectory() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

class TokenListIterator : public cvjsonconfig::DeviceIteratorInterface {
 public:
  explicit TokenListIterator(std::vector<std::string> tokens) : tokens_(std::move(tokens)) {}
  std::string getBusString(const char*) override { return ""; }
  bool getBusU32(const char*, uint32_t* value) override { return *value = 0, true; }
  std::string getDeviceString(const char*) override { return ""; }
  bool getDeviceU32(const char*, uint32_t* value) override { return *value = 0, true; }
  std::string getInterfacePath() override { return "/dev/cv/" + tokens_[index_]; }
  std::string getPersistentToken() override { return tokens_[index_]; }
  std::string getDeviceName() override { return tokens_[index_]; }
  void next() override { ++index_; }
  bool isEnd() override { return index_ >= tokens_.size(); }

 private:
  std::vector<std::string> tokens_;
  size_t index_ = 0;
};

class TokenListFactory : public cvjsonconfig::DeviceIteratorFactoryInterface {
 public:
  explicit TokenListFactory(std::vector<std::string> tokens = {}) : tokens_(std::move(tokens)) {}
  cvjsonconfig::DeviceIteratorInterface* createIterator() override { return new TokenListIterator(tokens_); }
  std::vector<std::string> tokens_;
};

// Gives present boards without an "alias" member an empty one.
class EmptyAliasProvider : public cvjsonconfig::AttributeProviderInterface {
 public:
  void provide(cvjsonconfig::DeviceIteratorInterface* iterator, cvjsonconfig::ConfigurationData&, cJSON* persistent,
               cJSON*) override {
    if (iterator && cJSON_IsObject(persistent) && !cJSON_GetObjectItem(persistent, "alias")) {
      cJSON_AddItemToObject(persistent, "alias", cJSON_CreateString(""));
    }
  }
};

// Counts the commits that wrote the file.
class CountingObserver : public cvjsonconfig::UpdateableInterface {
 public:
  void update(cvjsonconfig::ConfigurationData&) override { ++writes; }
  int writes = 0;
};

inline std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

inline void writeFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

// Rewrites the file in place under its whole-file lock, as a well-behaved
// writer does, so no pass ever reads it half written.
inline void writeFileLocked(const std::string& path, const std::string& text) {
  const int descriptor = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  ASSERT_GE(descriptor, 0);
  ASSERT_EQ(flock(descriptor, LOCK_EX), 0);
  ASSERT_EQ(ftruncate(descriptor, 0), 0);
  ASSERT_EQ(pwrite(descriptor, text.data(), text.size(), 0), static_cast<ssize_t>(text.size()));
  flock(descriptor, LOCK_UN);
  ::close(descriptor);
}

// The code of the cverr::Exception that `action` throws; 0 when it throws none.
inline int32_t codeOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const cverr::ExceptionBase& failure) {
    return failure.code();
  }
  return 0;
}

// The report of the cverr::Exception that `action` throws, or "".
inline std::string reportOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const cverr::ExceptionBase& failure) {
    return failure.what();
  }
  return "";
}

}  // namespace cvtest
