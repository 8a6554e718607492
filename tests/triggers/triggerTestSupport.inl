#include "errors/exception.h"

namespace triggertest {

template <class Action>
int32_t thrownCode(Action&& action, std::string* report) {
  try {
    action();
  } catch (const cverr::ExceptionBase& failure) {
    if (report) *report = failure.what();
    return failure.code();
  }
  return 0;
}

}  // namespace triggertest
