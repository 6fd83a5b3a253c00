// Files written whole through a temporary file beside them (a new file under a name no
// file has, or a file beneath a folder replaced), which a signal that ends the program
// does not leave behind.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <system_error>

#include "host/common/file_descriptor.h"

namespace taverin::host {

// Writes `bytes` as the new file `name` of the folder `directory` (a descriptor, or
// AT_FDCWD for the working directory) only if no file has that name, not even one made
// a moment ago. The bytes go into a temporary file beside it first, as ReplaceFileBeneath
// writes them, which is then renamed to `name` only while no file has it: no file is
// ever half-written under the name, and none is replaced. A new file gets `mode` less
// the umask. Fails with std::errc::file_exists when the name is taken; after any failure
// neither the name nor a temporary file is left.
std::error_code WriteNewFile(int directory, const std::string& name,
                             std::span<const std::uint8_t> bytes, mode_t mode,
                             std::string_view temporary_prefix);

// Writes `bytes` to the relative `path` beneath `folder`, through a new temporary file
// in the same directory, named `temporary_prefix` + "PID-N.tmp", which is renamed over
// the path's file once complete: an existing file is replaced whole and keeps its
// permission bits (a new one gets 0666 less the umask), and no half-written file is
// left. The directories on the way are opened beneath the folder (OpenBeneath); a path
// whose last component is a symbolic link that leads out fails with kLeadsOut, and one
// that stays beneath is replaced itself, as rename replaces it. Fails with
// kNoTemporaryName when a hundred temporary names in a row are taken. A folder that is
// append-only or immutable, where a temporary file could be made but never renamed or
// removed, is refused (operation not permitted) before anything is written. One thread
// at a time: the signal handler knows of one temporary file in flight.
std::error_code ReplaceFileBeneath(int folder, const std::string& path,
                                   std::span<const std::uint8_t> bytes,
                                   std::string_view temporary_prefix);

// From now on SIGINT, SIGTERM and SIGHUP first remove the temporary file of a
// ReplaceFileBeneath in flight and then end the program as they would have (a signal
// ignored when this is called stays ignored).
void RemoveTemporaryFileOnSignals();

}  // namespace taverin::host
