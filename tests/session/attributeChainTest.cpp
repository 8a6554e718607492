// The device attributes a session's chain answers, on simulated boards.
#include <thread>

#include "cvmalenoostrau/source/session/attributeHandlerChain.h"
#include "errors/exception.h"
#include "halvex/user/flash/flashManager.h"
#include "sessionFixture.h"

namespace sessiontest {
namespace {

// Builds a fresh chain over the simulated board for each test. Handlers are asked by numeric id
// and tell through a handled flag whether one of them knew it.
class AttributeChain : public SessionOnBoards {
 protected:
  void SetUp() override {
    SessionOnBoards::SetUp();
    device = board();
    // The proxy is found by the device's interface path, and the chain needs both, so these three
    // steps keep their order.
    proxy = plugin()->deviceManager->getInterfaceProxy(device->interfacePath);
    chain = cvmalenoostrau::buildAttributeHandlerChain(*plugin()->pxiLibrary, proxy, *device);
  }

  uint32_t number(uint32_t id, bool expectHandled = true) {
    // The flag starts as the opposite of what is expected, so the check passes only if the chain
    // really writes it.
    bool handled = !expectHandled;
    const uint32_t value = chain->getU32Attribute(id, &handled);
    EXPECT_EQ(handled, expectHandled) << id;
    return value;
  }
  // Asks twice: first without a buffer to learn the length, which leaves out the terminator, then
  // with room for length plus one. For "A" the length is 1, the buffer has 2 bytes, and the final
  // resize cuts the terminator off again.
  std::string text(uint32_t id) {
    bool handled = false;
    int32_t length = -1;
    chain->getStringAttribute(id, nullptr, 0, &length, &handled);
    EXPECT_TRUE(handled) << id;
    std::string buffer(static_cast<size_t>(length) + 1, 'x');
    chain->getStringAttribute(id, buffer.data(), static_cast<uint32_t>(buffer.size()), &length, &handled);
    buffer.resize(static_cast<size_t>(length));
    return buffer;
  }
  // Answers 0 when the action throws nothing. Exceptions of other types pass through and fail the
  // test.
  static int32_t codeOf(const std::function<void()>& action) {
    try {
      action();
    } catch (const cverr::ExceptionBase& failure) {
      return failure.code();
    }
    return 0;
  }

  std::shared_ptr<cvzeru::DeviceInfo> device;
  std::shared_ptr<nCVMALENOOSTRAU_24_0::tInterfaceProxy_cvmalenoostra> proxy;
  std::shared_ptr<cvzeru::AttributeHandlerComposite> chain;
};

TEST_F(AttributeChain, TextPropertiesEndAtTheDriversNul) {
  EXPECT_EQ(text(0), "CV PXIe-4521K");
  EXPECT_EQ(text(6), "PXIe-4521K");
  EXPECT_EQ(text(18), "01F5A000");
  EXPECT_EQ(text(19), "A");
  EXPECT_EQ(text(9), "");
  EXPECT_EQ(text(4), "0x3B21");
}

// Sessions of a board share its chain and may use it from several threads.
TEST_F(AttributeChain, TheLegacyFlagIsSharedSafelyBetweenThreads) {
  // The setter alternates between 0 and 1, so the reader may meet either value, and "at most 1" is
  // the strongest check that holds at any moment.
  std::thread setter([&] {
    for (uint32_t i = 0; i < 2000; ++i) {
      bool handled = false;
      chain->setU32Attribute(16, i & 1, &handled);
    }
  });
  for (int i = 0; i < 2000; ++i) EXPECT_LE(number(16), 1u);
  // The thread uses the fixture's chain by reference, so it must end before the test does.
  setter.join();
}

// A text longer than the room usually given is read whole all the same.
TEST_F(AttributeChain, ALongTextIsReadWhole) {
  const std::string serial(300, 'A');
  cvsim::setDeviceProperty(kBoard, "serialNumber", cvsim::textProperty(serial));
  // The chain takes the serial number while it is built. The board can therefore get its own
  // serial back before the check, and text 18 still gives all 300 characters.
  chain = cvmalenoostrau::buildAttributeHandlerChain(*plugin()->pxiLibrary, proxy, *device);
  cvsim::setDeviceProperty(kBoard, "serialNumber", cvsim::defaultBoard(0).deviceProperties.at("serialNumber"));
  EXPECT_EQ(text(18), serial);
}

TEST_F(AttributeChain, NumbersFromPropertiesFixedValuesAndTheChassis) {
  const struct {
    uint32_t id;
    uint32_t value;
  } cases[] = {{4, 0x01F5A000}, {2, 0x3B21}, {3, 0x1F5B}, {10, 3},  {11, 0},  {12, 0},
               {73, 1},         {74, 1},      {92, 0},      {80, 0xFFFFFFFF}, {14, 0x1800C096}, {36, 1},
               {27, 1},         {28, 2},      {30, 0}};
  // Numbers and texts have separate ids: 4 as a number is 0x01F5A000, the digits of text 18, while
  // 4 as a text is "0x3B21".
  for (const auto& c : cases) EXPECT_EQ(number(c.id), c.value) << c.id;
  EXPECT_EQ(text(5), "PXI1");
  // Id 5 exists as a text only. Asked as a number it stays unhandled and answers 0xFFFFFFFF.
  EXPECT_EQ(number(5, false), 0xFFFFFFFFu);
}

TEST_F(AttributeChain, KernelAttributesAndTheTextsMadeFromThem) {
  // Text 2 is made from kernel attribute 1 when it is asked for, so the 3 set here appears at the
  // end of "ZERU3".
  cvsim::setAttribute(kBoard, 1, 3);
  EXPECT_EQ(text(2), "ZERU3");
  bool handled = false;
  chain->setStringAttribute(1, "interactive", &handled);
  EXPECT_TRUE(handled);
  uint32_t owner = 0;
  ASSERT_TRUE(cvsim::getAttribute(kBoard, 84, owner));
  // The owner text is stored as a status code in unsigned attribute 84; the cast brings back the
  // negative number. Reading text 1 turns the code into text again and adds a newline.
  EXPECT_EQ(static_cast<int32_t>(owner), -61203);
  EXPECT_EQ(text(1), "interactive\n");
  chain->setU32Attribute(48, 1, &handled);
  // The flag was true from the call before, so the chain has to clear it for an id that it cannot
  // set.
  EXPECT_FALSE(handled);
}

TEST_F(AttributeChain, TheLegacyFlagAndBufferSizes) {
  bool handled = false;
  chain->setU32Attribute(16, 1, &handled);
  EXPECT_EQ(number(16), 1u);
  // The flag takes 0 or 1. A refused 2 throws before anything is stored, so the 1 set above is
  // still there.
  EXPECT_EQ(codeOf([&] { chain->setU32Attribute(16, 2, &handled); }), -63197);
  EXPECT_EQ(number(16), 1u);
  char tiny[1];
  // "CV PXIe-4521K" has 13 characters and needs 14 bytes. A short buffer is an error here, and the
  // text is not cut to fit.
  EXPECT_EQ(codeOf([&] { chain->getStringAttribute(0, tiny, sizeof tiny, nullptr, &handled); }), -63080);
  EXPECT_EQ(codeOf([&] { chain->getStringAttribute(5, tiny, 0, nullptr, &handled); }), -63080)
      << "even the empty text needs room for its terminator";
}

TEST_F(AttributeChain, TheFlashStore) {
  cvzeru::FlashManager flash(proxy);
  cvzeru::ByteVector image;
  nCVBREMOS100::tStatus status;
  const uint8_t bytes[3] = {1, 2, 3};
  image.append(bytes, bytes + 3, status);
  flash.writeFlashImage(image, "not sent");
  flash.setFlashValue(0x55);
  EXPECT_EQ(flash.getFlashValue(), 0x55u);
  EXPECT_EQ(flash.getFlashCapabilities(), 7u);
  cvsim::FpgaView fpga = cvsim::fpgaView(kBoard);
  EXPECT_EQ(fpga.flashImage, (std::vector<uint8_t>{1, 2, 3}));
  flash.clearFlashImage();
  EXPECT_FALSE(cvsim::fpgaView(kBoard).flashImagePresent);
  cvsim::injectDriverStatus(0x80208334, -63170);
  // One driver code is translated, -63170 into -63193. Others, such as -52008 below, reach the
  // caller unchanged.
  EXPECT_EQ(codeOf([&] { flash.getFlashValue(); }), -63193);
  cvsim::injectDriverStatus(0x80208334, -52008);
  EXPECT_EQ(codeOf([&] { flash.getFlashValue(); }), -52008);
}

// A board whose tree lacks what the chain needs fails the build; board 0 gets
// each property back afterwards.
TEST_F(AttributeChain, ConstructionFailsWithoutTheBoardsIdentity) {
  const cvsim::BoardConfig defaults = cvsim::defaultBoard(0);
  // busGroup tells which property group holds the name, and empty means present without any bytes
  // instead of removed. Device properties fail with -63196 in both forms, bus properties with
  // -52006.
  const struct {
    bool busGroup;
    const char* name;
    bool empty;
    int32_t code;
  } cases[] = {
      {false, "serialNumber", false, -63196},        {false, "serialNumber", true, -63196},
      {false, "zeruProductName", false, -63196},     {false, "zeruFpgaTargetClass", true, -63196},
      {true, "busType", false, -52006},              {true, "pciVendorID", false, -52006},
      {true, "pciDeviceID", false, -52006},          {true, "pciFunctionNumber", false, -52006},
  };
  for (const auto& c : cases) {
    if (c.busGroup) {
      cvsim::removeBusProperty(kBoard, c.name);
    } else if (c.empty) {
      cvsim::setDeviceProperty(kBoard, c.name, cvsim::PropertyBytes{});
    } else {
      cvsim::removeDeviceProperty(kBoard, c.name);
    }
    EXPECT_EQ(codeOf([&] { cvmalenoostrau::buildAttributeHandlerChain(*plugin()->pxiLibrary, proxy, *device); }),
              c.code)
        << c.name << (c.empty ? " empty" : " missing");
    // The property goes back before the next case, so each failure comes from one missing property
    // alone.
    if (c.busGroup) {
      cvsim::setBusProperty(kBoard, c.name, defaults.busProperties.at(c.name));
    } else {
      cvsim::setDeviceProperty(kBoard, c.name, defaults.deviceProperties.at(c.name));
    }
  }
  // A last build without error shows that all the properties were restored.
  EXPECT_EQ(codeOf([&] { cvmalenoostrau::buildAttributeHandlerChain(*plugin()->pxiLibrary, proxy, *device); }), 0);
}

// Without the PXI library the chassis ids are still claimed, as unknown.
TEST_F(AttributeChain, ThePxiHandlerWithoutItsLibrary) {
  // A library made from a failed status counts as not loaded, which stands in for a machine
  // without it.
  cverr::Status absent{-52005};
  cvzeru::UlmoLibrary noPxi(absent);
  ASSERT_FALSE(noPxi.loaded);
  chain = cvmalenoostrau::buildAttributeHandlerChain(noPxi, proxy, *device);
  for (uint32_t id : {27u, 28u, 30u}) EXPECT_EQ(number(id), 0xFFFFFFFFu) << id;
  // Text 5 was "PXI1" with the library. It is still handled now, but empty.
  EXPECT_EQ(text(5), "");
  EXPECT_EQ(number(2), 0x3B21u) << "the rest of the chain answers as before";
}

}  // namespace
}  // namespace sessiontest
