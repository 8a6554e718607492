// Where the system's files live on this machine. Every operation throws
// cverr::Exception on failure.
#pragma once

#include <string>

namespace cvdorn {

class DornWrapper {
 public:
  DornWrapper() = default;
  virtual ~DornWrapper() = default;

  virtual std::string getRunStateDirectory();
  virtual std::string getLocalStateDirectory();
  // Named by the shared-directory file, else the built-in path; never fails.
  virtual std::string getSharedDirectory();
  // The second entry of the same operation, kept for the table's order.
  virtual std::string getSharedDirectorySecondEntry();
  virtual std::string getTemporaryDirectory();
  // The per-user configuration directory, created when `create` is set.
  virtual std::string getConfigurationDirectory(bool create);
  virtual std::string getTemporaryFileName();
};

}  // namespace cvdorn
