// Walks the terminals of a session's topography.
#pragma once

#include <cstdint>

#include "cvfoskra/topographyInfo.h"
#include "routingAdaptorInterface/TerminalIteratorInterface.h"

namespace cvfosk {

class FOSKRoutingAdaptorSession;

// No lock: one thread at a time uses an iterator. The session must outlive it.
class FOSKTerminalIterator : public cvtrevo::TerminalIteratorInterface {
 public:
  explicit FOSKTerminalIterator(FOSKRoutingAdaptorSession& session) : session_(&session) {}

  void next() override;
  bool isEnd() override;
  const char* getStringAttribute(const char* name, cverr::Status& status) override;
  bool getBoolAttribute(const char* name, cverr::Status& status) override;
  uint32_t getU32Attribute(const char* name, cverr::Status& status) override;
  void resetTerminal(const char* mode, cverr::Status& status) override;

  FOSKRoutingAdaptorSession& session() const { return *session_; }
  // The terminal the iterator stands on, or null past the end.
  const TerminalRecord* currentTerminal() const;

 private:
  uint64_t index_ = 0;
  FOSKRoutingAdaptorSession* session_;
};

// Parses a reset mode: "default" is 0, "floating" 1; false for anything else.
bool parseResetMode(const char* mode, uint32_t& floating);

}  // namespace cvfosk
