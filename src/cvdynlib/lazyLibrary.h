// A library loaded on first use and kept until the process exits.
#pragma once

namespace cvdynlib {

// Answers `symbolName` from the process's lazily loaded library, loading
// `libraryPath` on the first call that succeeds; null when the library or the
// symbol is missing (the next call tries the load again). There is one such
// library per process: once loaded, later paths are not looked at.
// Safe from any thread; never throws.
void* getLazyLibrarySymbol(const char* symbolName, const char* libraryPath) noexcept;

}  // namespace cvdynlib
