// A sleep that an interrupting signal does not shorten.
#pragma once

namespace cvjsonconfig {

void sleepMilliseconds(long milliseconds);

}  // namespace cvjsonconfig
