#pragma once
// The Windows side of the file code: names in UTF-16 and the failure of a
// Win32 file call, from its GetLastError.
#include <string>
#include <string_view>

#include "console/runtime_failure.h"

namespace velmora {

std::wstring WideFileName(std::string_view name);

RuntimeFailure WindowsFailure(unsigned long error, const std::string& where);

}  // namespace velmora
