// Stand-in relocation library: moves the standard directories below the
// prefix named by CV_RELOCATIONS_PREFIX. Without that variable it moves
// nothing (answers 0). CV_RELOCATIONS_FAIL names one directory for which it
// answers a failure.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

struct Relocation {
  const char* name;
  const char* belowPrefix;
};

constexpr Relocation kRelocations[] = {
    {"prefixdir", ""},
    {"execprefixdir", ""},
    {"bindir", "/bin"},
    {"sbindir", "/sbin"},
    {"libdir", "/lib"},
    {"lib32dir", "/lib"},
    {"lib64dir", "/lib64"},
    {"nativelibdir", "/lib64"},
    {"multiarchlibdir", "/lib/x86_64-linux-gnu"},
    {"libexecdir", "/libexec"},
    {"sharedstatedir", "/var/lib"},
    {"datarootdir", "/share"},
    {"datadir", "/share"},
    {"sysconfdir", "/etc"},
    {"localstatedir", "/var"},
    {"runstatedir", "/var/run"},
    {"includedir", "/include"},
    {"docdir", "/share/doc"},
    {"initddir", "/etc/init.d"},
};

const char* variable(const char* name) {
  const char* value = std::getenv(name);
  return value && *value ? value : nullptr;
}

const Relocation* findRelocation(const char* name) {
  for (const Relocation& relocation : kRelocations) {
    if (std::strcmp(relocation.name, name) == 0) {
      return &relocation;
    }
  }
  return nullptr;
}

}  // namespace

// Positive (the path's length) with the NUL-terminated path in `buffer`, 0 for
// no change, -1 for failure (also when the path does not fit).
extern "C" __attribute__((visibility("default"))) int32_t get_relocated_dir(const char* name, char* buffer,
                                                                            uint32_t size) {
  if (!name || !buffer) {
    return -1;
  }
  const char* failing = variable("CV_RELOCATIONS_FAIL");
  if (failing && std::strcmp(failing, name) == 0) {
    return -1;
  }
  const char* prefix = variable("CV_RELOCATIONS_PREFIX");
  const Relocation* relocation = findRelocation(name);
  if (!prefix || !relocation) {
    return 0;
  }
  const std::string path = std::string(prefix) + relocation->belowPrefix;
  if (path.empty() || path.size() + 1 > size) {
    return -1;
  }
  std::memcpy(buffer, path.c_str(), path.size() + 1);
  return static_cast<int32_t>(path.size());
}
