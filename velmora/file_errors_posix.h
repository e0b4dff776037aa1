#pragma once
// The failure of a POSIX file call, from its errno.
#include <string>

#include "console/runtime_failure.h"

namespace velmora {

RuntimeFailure ErrnoFailure(int err, const std::string& where);

}  // namespace velmora
