// Paths opened beneath a folder, so that nothing outside it is ever reached.
#pragma once

#include <fcntl.h>

#include <string>
#include <system_error>

#include "host/common/file_descriptor.h"

namespace taverin::host {

// How OpenBeneath resolves a path: by the kernel (openat2 with RESOLVE_BENEATH, or the
// walk by hand where the kernel has no openat2), or always by hand.
enum class BeneathWalk { kKernel, kByHand };

// Opens the relative `path` beneath the folder `folder` (a descriptor, or AT_FDCWD)
// with `flags` (O_PATH to look, O_DIRECTORY for a folder), so that nothing outside the
// folder is ever reached: symbolic links on the way are followed only while they stay
// beneath it, and one that leads out (an absolute target, a ".." above the folder)
// fails with kLeadsOut. The walk by hand opens one component at a time with O_NOFOLLOW
// and reads each link's target itself, as the kernel's own walk would.
std::error_code OpenBeneath(int folder, const std::string& path, int flags,
                            FileDescriptor& opened, BeneathWalk walk = BeneathWalk::kKernel);

}  // namespace taverin::host
