/*
 * Keeps a table of installation directories, each with a default and a current value that starts
 * out equal to it. While the static objects are set up, withRelocationLibrary loads the library,
 * finds its entry point and has relocate ask it for the entries in order. Readers then get the
 * finished table by const reference.
 */
#include "cvdorn/standardDirectories.h"

#include <dlfcn.h>

#include <cstring>
#include <iterator>
#include <utility>

#include "cvdynlib/autoLib.h"
#include "cvdynlib/dynlib.h"

namespace cvdorn {
namespace {

struct Default {
  const char* name;
  const char* value;
};

constexpr Default kDefaults[] = {
    {"prefixdir", "/usr"},
    {"execprefixdir", "/usr"},
    {"bindir", "/usr/bin"},
    {"sbindir", "/usr/sbin"},
    {"libdir", "/usr/lib"},
    {"lib32dir", "/usr/lib"},
    {"lib64dir", "/usr/lib64"},
    {"nativelibdir", "/usr/lib64"},
    {"multiarchlibdir", "/usr/lib/x86_64-linux-gnu"},
    {"libexecdir", "/usr/libexec"},
    {"sharedstatedir", "/var/lib"},
    {"datarootdir", "/usr/share"},
    {"datadir", "/usr/share"},
    {"sysconfdir", "/etc"},
    {"localstatedir", "/var"},
    {"runstatedir", "/var/run"},
    {"includedir", "/usr/include"},
    {"docdir", "/usr/share/doc"},
    {"initddir", "/etc/init.d"},
};
static_assert(std::size(kDefaults) == 19);

}  // namespace

StandardDirectories::StandardDirectories() {
  entries_.reserve(std::size(kDefaults));
  for (const Default& entry : kDefaults) {
    entries_.push_back(StandardDirectory{entry.name, entry.value, entry.value, cverr::Status()});
  }
}

StandardDirectories StandardDirectories::withRelocationLibrary() {
  StandardDirectories table;
  try {
    cverr::Status status;
    const cvdynlib::AutoLib library(cvdynlib_load(kRelocationLibrary, RTLD_NOW | RTLD_GLOBAL, status));
    // After a failed load the status already holds the error and the lookup returns null at once,
    // so the one check below covers both calls. `library` stays in scope until relocate is done,
    // because unloading may remove the code behind the entry point.
    void* entryPoint = cvdynlib_getSymbol(library.handle(), kRelocationEntryPoint, status);
    if (status.isNotFatal()) {
      table.relocate(reinterpret_cast<RelocateFunction>(entryPoint));
    }
  } catch (...) {
    // Out of memory while relocating: the defaults stand.
    return StandardDirectories();
  }
  return table;
}

void StandardDirectories::relocate(RelocateFunction relocateFunction) {
  relocateFunction_ = relocateFunction;
  for (size_t i = 0; i < entries_.size(); ++i) {
    // Zeroed and read only up to its size: the library may leave the path unterminated.
    char buffer[kRelocationBufferSize] = {};
    const std::string name = entries_[i].name;
    const int32_t result = relocateFunction_(name.c_str(), buffer, kRelocationBufferSize);
    if (result > 0) {
      // A path that fills all 255 bytes has no NUL, and strnlen then stops at 255. Only the
      // current value changes; the default stays readable beside it.
      setCurrentValue(name, std::string(buffer, strnlen(buffer, sizeof buffer)));
    } else if (result < 0) {
      // Moves already made are not undone: a failure at "bindir", the third entry, leaves the
      // answers for the first two in place and the sixteen after it unasked.
      entries_[i].status.setCodeWithLocation(-52006,
                                             CVERR_SITE("cvdorn", "nCVBREMOS100::tStatus::kResourceNotFound"));
      return;
    }
  }
}

const StandardDirectory* StandardDirectories::find(std::string_view name) const {
  for (const StandardDirectory& entry : entries_) {
    if (entry.name == name) {
      return &entry;
    }
  }
  return nullptr;
}

// Replaces the first entry of that name, or appends one with an empty default. relocate takes its
// names from the table, so it ends in the replacing branch.
void StandardDirectories::setCurrentValue(const std::string& name, std::string value) {
  for (StandardDirectory& entry : entries_) {
    if (entry.name == name) {
      entry.currentValue = std::move(value);
      return;
    }
  }
  entries_.push_back(StandardDirectory{name, std::string(), std::move(value), cverr::Status()});
}

namespace {

// Built by a run-time initialiser, so static initialisers in other files must not rely on the
// table being ready.
const StandardDirectories gStandardDirectories = StandardDirectories::withRelocationLibrary();

}  // namespace

const StandardDirectories& standardDirectories() {
  return gStandardDirectories;
}

}  // namespace cvdorn
