// A session's ownership of its kernel-side session: an armed guard closes it
// when destroyed.
#pragma once

#include <cstdint>
#include <memory>

#include "objects/codegen/cvmalenoostrau/productInterfaces.h"

namespace cvzeru {

struct SessionCloseGuard {
  SessionCloseGuard(std::shared_ptr<nCVMALENOOSTRAU_24_0::iInterfaceProxy_halvex_configuration> configuration,
                    uint64_t token)
      : configuration(std::move(configuration)), token(token) {}
  SessionCloseGuard(const SessionCloseGuard&) = delete;
  SessionCloseGuard& operator=(const SessionCloseGuard&) = delete;
  // The close request carries its own status; its failure is ignored.
  ~SessionCloseGuard() {
    if (armed && configuration) configuration->closeSession(token, resetOnClose);
  }

  std::shared_ptr<nCVMALENOOSTRAU_24_0::iInterfaceProxy_halvex_configuration> configuration;
  uint64_t token;
  bool armed = false;
  bool resetOnClose = false;
};

}  // namespace cvzeru
