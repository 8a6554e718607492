// A call without arguments or result, handed to a worker thread.
#pragma once

namespace cvzeru {

class ICallbackVoid {
 public:
  virtual ~ICallbackVoid() = default;
  virtual void invoke() = 0;
};

}  // namespace cvzeru
