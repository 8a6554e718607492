// The board's flash store: an FPGA image and a 32-bit setting, each reached
// through one kernel request.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "halvex/user/bitfile/serializable.h"
#include "objects/codegen/cvmalenoostrau/productInterfaces.h"

namespace cvzeru {

class IFlashManager {
 public:
  virtual ~IFlashManager() = default;
  virtual void writeFlashImage(const ByteVector& image, const std::string& text) = 0;
  virtual void setFlashValue(uint32_t value) = 0;
  virtual uint32_t getFlashValue() = 0;
  virtual uint32_t getFlashCapabilities() = 0;
  virtual void clearFlashImage() = 0;
};

class FlashManager final : public IFlashManager {
 public:
  static constexpr uint32_t kCapabilities = 7;

  // `flash` shares ownership of the whole proxy.
  explicit FlashManager(std::shared_ptr<nCVMALENOOSTRAU_24_0::iInterfaceProxy_halvex_flash> flash)
      : flash_(std::move(flash)) {}

  // The text is not sent; an image the kernel's count cannot carry is -52005.
  void writeFlashImage(const ByteVector& image, const std::string& text) override;
  void setFlashValue(uint32_t value) override;
  // A kernel without flash support answers -63193.
  uint32_t getFlashValue() override;
  uint32_t getFlashCapabilities() override { return kCapabilities; }
  void clearFlashImage() override;

 private:
  std::shared_ptr<nCVMALENOOSTRAU_24_0::iInterfaceProxy_halvex_flash> flash_;
};

}  // namespace cvzeru
