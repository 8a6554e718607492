// Where trace text goes; the slot order of the virtual operations is fixed.
#pragma once

#include <cstddef>
#include <cstdint>

namespace nCVMALENOOSTRAU_24_0 {
namespace nCVBREMO000 {

class iTraceDestination {
 public:
  virtual ~iTraceDestination() = default;
  virtual void writeString(const char* text) = 0;
  virtual void writeBuffer(const char* data, size_t length) = 0;
  virtual void reservedSlot4() {}
  // Writes the destination's option text within `room` (NUL in the last byte
  // when cut) and answers its full length.
  virtual void getDestinationOption(char* buffer, size_t room, size_t* length) = 0;
  virtual int32_t isAvailable() = 0;
  virtual void reservedSlot7() {}
  virtual const char* getName() = 0;
};

// Trace text through the debug print.
class tConsoleTraceDestination : public iTraceDestination {
 public:
  static constexpr const char* kDestinationOption = " --destination bremo";

  // The one instance.
  static tConsoleTraceDestination& instance();

  void writeString(const char* text) override;
  void writeBuffer(const char* data, size_t length) override;
  void getDestinationOption(char* buffer, size_t room, size_t* length) override;
  int32_t isAvailable() override { return 1; }
  const char* getName() override { return "cvsdbg_printf"; }
};

}  // namespace nCVBREMO000
}  // namespace nCVMALENOOSTRAU_24_0
