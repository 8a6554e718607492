// The driver's generic-netlink socket, from which notifications go out.
#pragma once

#include <cstdint>
#include <vector>

namespace cvsim::model {

// Sends the bytes as one datagram to the netlink port. Throws
// std::system_error when the socket or the send fails.
void sendToPort(std::uint32_t port, const std::vector<std::uint8_t>& bytes);

}  // namespace cvsim::model
