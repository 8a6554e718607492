// The chain: asks its handlers in the order added; the first to take an id answers.
#pragma once

#include <memory>
#include <vector>

#include "halvex/user/attributes/IAttributeHandler.h"

namespace cvzeru {

class AttributeHandlerComposite final : public IAttributeHandler {
 public:
  void addHandler(std::unique_ptr<IAttributeHandler> handler) { handlers_.push_back(std::move(handler)); }

  uint32_t getU32Attribute(uint32_t id, bool* handled) override;
  void getStringAttribute(uint32_t id, char* buffer, uint32_t bufferSize, int32_t* length, bool* handled) override;
  void setU32Attribute(uint32_t id, uint32_t value, bool* handled) override;
  void setStringAttribute(uint32_t id, const char* text, bool* handled) override;

 private:
  std::vector<std::unique_ptr<IAttributeHandler>> handlers_;
};

}  // namespace cvzeru
