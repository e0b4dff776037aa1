#pragma once
namespace velmora {
// Builds the nodelist line into field 36 and writes the application file
// (first 8 characters of LastName + ".APP"). Raises RuntimeFailure on any
// failure, leaving an existing file as it was.
void SaveApplication();
}  // namespace velmora
