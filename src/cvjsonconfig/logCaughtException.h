// Writes the exception being handled to the debug print; call inside a catch.
#pragma once

namespace cvjsonconfig {

void logCaughtException() noexcept;

}  // namespace cvjsonconfig
