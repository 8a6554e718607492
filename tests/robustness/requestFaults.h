// Faults at one request of a host sequence. The test binary puts its own
// `ioctl` in front of the simulated driver's, so it sees every request the
// plugin sends to a board node and can inject a fault into exactly the n-th
// request of a number (the model's own injection takes the next one).
#pragma once

#include <cstdint>
#include <vector>

namespace robustness {

// What is done to the chosen request.
struct Fault {
  enum class Kind : std::uint8_t { none, errnoValue, driverStatus, deviceDies };
  Kind kind = Kind::none;
  int value = 0;                // the errno or the driver status
  std::uint32_t number = 0;     // the request number ...
  std::uint32_t occurrence = 0; // ... and which of its requests (0: the first)
};

// Where a request came from: the step the host was in, and whether the host's
// own thread sent it.
struct RequestOrigin {
  std::uint32_t number = 0;
  int step = -1;
  bool hostThread = false;
};

// The step the host thread is in; requests are tagged with it.
void enterStep(int step);
// Arms the fault and starts recording the origin of every node request.
void armFault(const Fault& fault);
void disarmFault();
std::vector<RequestOrigin> recordedOrigins();
// The origin of the request the fault hit, if it was reached.
bool faultReached(RequestOrigin& origin);

}  // namespace robustness
