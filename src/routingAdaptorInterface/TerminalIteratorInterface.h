// Walks the terminals of a board's topography and answers their attributes by name.
#pragma once

#include <cstdint>

#include "errors/status.h"

namespace cvtrevo {

// One thread at a time uses an iterator; it must be destroyed before its session.
class TerminalIteratorInterface {
 public:
  virtual ~TerminalIteratorInterface() = default;

  virtual void next() = 0;
  virtual bool isEnd() = 0;
  // Texts are static and stay valid for the life of the library; null for an absent text.
  virtual const char* getStringAttribute(const char* name, cverr::Status& status) = 0;
  virtual bool getBoolAttribute(const char* name, cverr::Status& status) = 0;
  virtual uint32_t getU32Attribute(const char* name, cverr::Status& status) = 0;
  // Mode "default" or "floating".
  virtual void resetTerminal(const char* mode, cverr::Status& status) = 0;
};

}  // namespace cvtrevo
