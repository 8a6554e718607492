// Hands the kernel the image's personality and bitstream; the kernel decides
// whether to download and from then on holds a session for the opener.
#pragma once

#include <cstdint>
#include <memory>

#include "halvex/user/bitfile/bitfile.h"
#include "halvex/user/fpga/sessionCloseGuard.h"
#include "objects/codegen/cvmalenoostrau/productInterfaces.h"

namespace cvzeru {

class IPersonalityConfigurer {
 public:
  virtual ~IPersonalityConfigurer() = default;
  virtual void configure(bool* downloadedNow) = 0;
  // Arms the guard once the kernel holds the session.
  virtual void configure(SessionCloseGuard& guard, bool* downloadedNow) {
    configure(downloadedNow);
    guard.armed = true;
  }
};

class PersonalityConfigurerCommon final : public IPersonalityConfigurer {
 public:
  // The bitfile is not owned.
  PersonalityConfigurerCommon(
      std::shared_ptr<nCVMALENOOSTRAU_24_0::iInterfaceProxy_halvex_configure_personality_common> configurePersonality,
      const Bitfile& bitfile, uint32_t openFlags)
      : configurePersonality_(std::move(configurePersonality)), bitfile_(bitfile), openFlags_(openFlags) {}

  // Not supported by this configurer: -52003.
  void configure(bool* downloadedNow) override;
  void configure(SessionCloseGuard& guard, bool* downloadedNow) override;

 private:
  std::shared_ptr<nCVMALENOOSTRAU_24_0::iInterfaceProxy_halvex_configure_personality_common> configurePersonality_;
  const Bitfile& bitfile_;
  uint32_t openFlags_;
};

}  // namespace cvzeru
