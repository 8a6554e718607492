// The driver's own table of the requests it answers: number, interface and
// the record sizes it insists on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "model/request.h"

namespace cvsim::model {

struct RequestSpec {
  std::uint32_t number;
  const char* name;
  Interface interface;
  std::uint32_t inputSize;
  std::uint32_t outputSize;
  RequestHandler handler;
};

// Requests without a descriptor: the argument is the registration record or
// a plain value. Both interfaces take them.
inline constexpr std::uint32_t kRegisterNotification = 0x4010FF00;
inline constexpr std::uint32_t kUnregisterNotification = 0xFF01;
inline constexpr std::uint32_t kRegistrationRecordSize = 16;

std::span<const RequestSpec> requestTable();
// The position of a row of requestTable().
[[gnu::visibility("hidden")]] std::size_t requestRow(const RequestSpec& spec);
[[gnu::visibility("hidden")]] const RequestSpec* findRequest(Interface interface, std::uint32_t number);

}  // namespace cvsim::model
