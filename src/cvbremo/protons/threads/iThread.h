// The body a worker thread runs.
#pragma once

namespace nCVMALENOOSTRAU_24_0::nCVBREMO000 {

class iThread {
 public:
  virtual ~iThread() {}
  // Runs on the new thread; the owner ends it by its own means (a stop flag
  // and a wake-up of whatever the body waits on).
  virtual void run() = 0;
};

}  // namespace nCVMALENOOSTRAU_24_0::nCVBREMO000
