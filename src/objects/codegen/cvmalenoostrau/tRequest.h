// One kernel request of a generated proxy: its number and its two records, and
// the one way every generated operation issues it.
#pragma once

#include <cstdint>
#include <type_traits>

#include "cvbremo/protons/devices/tDeviceInterfaceProxy.h"
#include "errors/tStatus.h"

namespace nCVMALENOOSTRAU_24_0 {

inline constexpr const char* kProxyComponent = "cvmalenoostrau";

// A request without an output record.
struct tNoOutput {};

template <uint32_t Number, class In, class Out, uint32_t Line = 0>
struct tRequest {
  static constexpr uint32_t number = Number;
  // The source line the driver's status is reported at, when the request fixes one.
  static constexpr uint32_t line = Line;
  using Input = In;
  using Output = Out;
  // Gaps are spelled out as zeroed members, so no stack garbage reaches the kernel.
  static_assert(std::has_unique_object_representations_v<In>, "input record with hidden padding");
};

// Sends request R with `input` and the caller's code as its caller status.
// Returns whether the output record was delivered: false when the caller's
// status already failed (nothing sent) or when the ioctl itself failed (its
// mapped code merged into the caller's status). Otherwise the driver's status
// is set into the caller's status at file and line. It sends past the
// dispatch of the proxy's ioctl: every register access is one of these.
// Always inline: a copy of the input built in pieces and read back whole
// would stall every request on the store it waits for.
template <class R>
[[gnu::always_inline]] inline bool issueRequest(nCVBREMO000::tDeviceInterfaceProxy& proxy, typename R::Input input,
                                                typename R::Output& output, nCVBREMOS100::tStatus* status,
                                                const char* file, uint32_t line) {
  if (status->isFail()) return false;
  input.callerStatus = static_cast<int32_t>(status->code);
  nCVBREMO000::tRequestDescriptor descriptor =
      nCVBREMO000::makeRequestDescriptor(&input, sizeof input, &output, sizeof output);
  // The private record exists only once the call failed: the path that
  // succeeds then keeps nothing in memory around the call.
  if (!proxy.send(R::number, descriptor)) {
    nCVBREMOS100::tStatus requestStatus(nCVBREMOS100::tStatus::kShortFormSize);
    nCVBREMO000::tDeviceInterfaceProxy::requestFailed(requestStatus);
    status->merge(requestStatus);
    return false;
  }
  // Success changes no record; the call is saved on every register access.
  if (output.driverStatus != 0) status->setCode(output.driverStatus, kProxyComponent, file, line);
  return true;
}

}  // namespace nCVMALENOOSTRAU_24_0
