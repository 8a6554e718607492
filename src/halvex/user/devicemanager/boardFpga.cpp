/*
 * Wires one proxy into both the FIFO factory and the FPGA object.
 */
#include "halvex/user/devicemanager/boardFpga.h"

#include "halvex/user/fifo/dmaFifoFactory.h"

namespace cvzeru {

std::shared_ptr<user::Fpga> makeBoardFpga(const std::shared_ptr<user::Fpga::Proxy>& proxy) {
  using FifoProxy = nCVMALENOOSTRAU_24_0::iInterfaceProxy_halvex_fifo;
  // Shares the ownership count of `proxy` while pointing at its FifoProxy side, so no second owner
  // deletes it.
  std::shared_ptr<FifoProxy> fifoProxy(proxy, static_cast<FifoProxy*>(proxy.get()));
  auto fifoFactory = std::make_unique<FifoFactory>(std::move(fifoProxy));
  return std::make_shared<user::Fpga>(proxy, std::move(fifoFactory));
}

}  // namespace cvzeru
