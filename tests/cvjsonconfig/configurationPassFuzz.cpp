// Any file content: a pass either fails with a code or settles the file, so
// that the next pass over what it wrote writes nothing (no rewrite loop), and
// a rewrite never loses a stored board.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <typeinfo>

#include "cvjsonconfig/configuration.h"
#include "cvjsonconfig/lockableFile.h"
#include "cvjsonlh/cJSONUtils.h"
#include "cvjsonlh/jsonPtr.h"
#include "errors/exception.h"

namespace {

// The two tokens differ only in case, so each input also exercises the handling of case twins. The
// index moves only forward, so one object serves a single pass.
class TwoBoards : public cvjsonconfig::DeviceIteratorInterface {
 public:
  std::string getBusString(const char*) override { return ""; }
  bool getBusU32(const char*, uint32_t* value) override { return *value = 0, true; }
  std::string getDeviceString(const char*) override { return ""; }
  bool getDeviceU32(const char*, uint32_t* value) override { return *value = 0, true; }
  std::string getInterfacePath() override { return ""; }
  std::string getPersistentToken() override { return index_ == 0 ? "Model=A" : "model=a"; }
  std::string getDeviceName() override { return ""; }
  void next() override { ++index_; }
  bool isEnd() override { return index_ >= 2; }

 private:
  int index_ = 0;
};

// Adds an alias only where none exists, so a second pass over the same entry has nothing to add
// and cannot cause a write by itself.
class Provider : public cvjsonconfig::AttributeProviderInterface {
 public:
  void provide(cvjsonconfig::DeviceIteratorInterface* iterator, cvjsonconfig::ConfigurationData&, cJSON* persistent,
               cJSON*) override {
    if (iterator && cJSON_IsObject(persistent) && !cJSON_GetObjectItem(persistent, "alias")) {
      cJSON_AddItemToObject(persistent, "alias", cJSON_CreateString(""));
    }
  }
};

class Writes : public cvjsonconfig::UpdateableInterface {
 public:
  void update(cvjsonconfig::ConfigurationData&) override { ++count; }
  int count = 0;
};

// The directory is made once per process by the static initializer, and each input overwrites the
// same file.
const std::string& scratchPath() {
  static const std::string path = [] {
    char pattern[] = "/tmp/cvconfig-fuzz-XXXXXX";
    const char* directory = mkdtemp(pattern);
    if (!directory) std::abort();
    return std::string(directory) + "/cvmalenoostra.config";
  }();
  return path;
}

// Stored token count of a document, -1 when it is none.
int storedBoards(const std::string& text) {
  // Text that does not parse gives a null root; the cJSON lookups accept null, so that case also
  // ends in -1.
  cJSONUtils::JsonPtr root(cJSON_Parse(text.c_str()));
  const cJSON* devices = cJSON_GetObjectItem(root.get(), "devices");
  return cJSON_IsObject(devices) ? cJSON_GetArraySize(devices) : -1;
}

}  // namespace

// Writes the input as the file, runs one pass, reads back the result and runs a second pass. An
// abort marks a broken rule; a refused input simply returns.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& path = scratchPath();
  {
    // The inner scope closes the stream, so the whole input is in the file before the pass reads
    // it.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  cvjsonconfig::LockableFile file(path, false);
  Provider provider;
  try {
    TwoBoards boards;
    Writes writes;
    cvjsonconfig::Configuration first(&file, &boards, &provider, &writes);
  } catch (const cverr::ExceptionBase&) {
    // A refusal with a code is a valid outcome, and there is no settled file to check.
    return 0;
  } catch (const std::bad_cast&) {
    // Boost's numeric overflow exceptions derive from std::bad_cast; a version number outside the
    // uint32_t range ends here.
    return 0;
  }
  // The text is taken under the lock after the first pass and before the second, so it is what the
  // first pass left behind.
  std::string settled;
  file.lock();
  file.readAll(settled);
  file.unlock();
  // A new iterator is needed because the one of the first pass belongs to the inner block and has
  // been walked.
  TwoBoards boards;
  Writes writes;
  // Stands outside the try block: a file that one pass accepted must not make the next one throw.
  cvjsonconfig::Configuration second(&file, &boards, &provider, &writes);
  if (writes.count != 0) std::abort();
  // Both present tokens must be stored as separate members. A result of 1 would mean that the
  // twins were merged, and -1 that there is no devices object.
  if (storedBoards(settled) < 2) std::abort();
  return 0;
}
