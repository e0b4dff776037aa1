#pragma once
#include <string>
#include <string_view>

#include "velmora/application.h"

namespace velmora {

// Builds the nodelist line into field 36 and writes the application file
// (first 8 characters of LastName + ".APP") into the application folder.
// Raises RuntimeFailure on any failure, leaving an existing file as it was.
void SaveApplication();

// Where SaveApplication writes: "" (the current folder, as at start) or a
// door caller's folder.
void SetApplicationFolder(const std::string& folder);

// The speed rule (a speed above 9600 becomes "9600" in field 22), then the
// nodelist line into field 36.
void BuildNodelistLine(ApplicationRecord& record);

// The file's bytes: field 36, then fields 1-35, each without trailing blanks
// and ended by CR LF.
std::string ApplicationFileText(const ApplicationRecord& record);

// The first 8 characters of the last name + ".APP", unchanged. Raises
// RuntimeFailure "Bad file name" when they are empty or make a name this
// system refuses (on Unix: one with "/" or NUL).
std::string ApplicationFileName(std::string_view last_name);

}  // namespace velmora
