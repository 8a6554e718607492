/*
 * Sits between the process and the C library's file-opening calls to count how often they are
 * made. A call lands in the wrapper of the same name, which looks up the next definition once,
 * adds one to the shared counter and passes its arguments on. The benchmark reads the counter
 * before and after a start-up and takes the difference, so the total is never reset.
 */
#include "openCounter.h"

#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/types.h>

#include <atomic>
#include <cstdarg>
#include <cstdio>

namespace {

// Atomic because opens may come from several threads at once.
std::atomic<uint64_t> gOpens{0};

template <typename Function>
Function next(const char* name) {
  // RTLD_NEXT searches only the objects after this one in load order. A default lookup would find
  // the wrapper itself, and the call would recurse without end.
  return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

// O_TMPFILE shares a bit with O_DIRECTORY on Linux, so its whole mask is compared; a plain
// directory open must not look as if it carried a mode.
bool takesMode(int flags) { return (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE; }

mode_t modeOf(int flags, va_list arguments) {
  // The mode is read only when the flags promise one, since reading an absent variadic argument is
  // undefined. Otherwise 0 is forwarded, which the real call ignores.
  return takesMode(flags) ? static_cast<mode_t>(va_arg(arguments, int)) : 0;
}

using OpenFunction = int (*)(const char*, int, ...);
using OpenAtFunction = int (*)(int, const char*, int, ...);
using CheckedOpenFunction = int (*)(const char*, int);
using CheckedOpenAtFunction = int (*)(int, const char*, int);
using FopenFunction = FILE* (*)(const char*, const char*);
using OpendirFunction = DIR* (*)(const char*);

}  // namespace

uint64_t fileOpenCount() { return gOpens.load(); }

extern "C" {

// The macro argument is both the function defined and, through #name, the symbol looked up. The
// count rises before the call, so a failed open counts too.
#define COUNTED_OPEN(name)                                         \
  int name(const char* path, int flags, ...) {                     \
    static const auto real = next<OpenFunction>(#name);            \
    va_list arguments;                                             \
    va_start(arguments, flags);                                    \
    const mode_t mode = modeOf(flags, arguments);                  \
    va_end(arguments);                                             \
    ++gOpens;                                                      \
    return real(path, flags, mode);                                \
  }
#define COUNTED_OPENAT(name)                                       \
  int name(int directory, const char* path, int flags, ...) {      \
    static const auto real = next<OpenAtFunction>(#name);          \
    va_list arguments;                                             \
    va_start(arguments, flags);                                    \
    const mode_t mode = modeOf(flags, arguments);                  \
    va_end(arguments);                                             \
    ++gOpens;                                                      \
    return real(directory, path, flags, mode);                     \
  }
#define COUNTED_CHECKED_OPEN(name)                                 \
  int name(const char* path, int flags) {                          \
    static const auto real = next<CheckedOpenFunction>(#name);     \
    ++gOpens;                                                      \
    return real(path, flags);                                      \
  }
#define COUNTED_CHECKED_OPENAT(name)                               \
  int name(int directory, const char* path, int flags) {           \
    static const auto real = next<CheckedOpenAtFunction>(#name);   \
    ++gOpens;                                                      \
    return real(directory, path, flags);                           \
  }
#define COUNTED_FOPEN(name)                                        \
  FILE* name(const char* path, const char* mode) {                 \
    static const auto real = next<FopenFunction>(#name);           \
    ++gOpens;                                                      \
    return real(path, mode);                                       \
  }

COUNTED_OPEN(open)
COUNTED_OPEN(open64)
COUNTED_OPENAT(openat)
COUNTED_OPENAT(openat64)
COUNTED_CHECKED_OPEN(__open_2)
COUNTED_CHECKED_OPEN(__open64_2)
COUNTED_CHECKED_OPENAT(__openat_2)
COUNTED_CHECKED_OPENAT(__openat64_2)
COUNTED_FOPEN(fopen)
COUNTED_FOPEN(fopen64)

DIR* opendir(const char* path) {
  static const auto real = next<OpendirFunction>("opendir");
  ++gOpens;
  return real(path);
}

}  // extern "C"
