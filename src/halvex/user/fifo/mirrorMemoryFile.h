// The unnamed file whose pages a mirrored ring maps twice.
#pragma once

namespace cvzeru {

inline constexpr const char* kMirrorMemoryFileName = "mirroredBuffer";
inline constexpr const char* kMirrorTemporaryFileTemplate = "/tmp/mirrorAllocationXXXXXX";

// A close-on-exec descriptor of an empty memory file; on a kernel without
// memfd_create, a temporary file whose name is removed at once. Throws -52003.
int openMirrorMemoryFile();

}  // namespace cvzeru
