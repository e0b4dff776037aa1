#pragma once
#include <optional>

#include "velmora/application.h"

namespace velmora {
// Runs the application form over its four pages; returns when the sysop
// leaves it (Esc, or moving past the last field).
void FillOutForm();

// The next FillOutForm starts with these answers instead of clearing the
// record, and shows them on its pages: a door caller's draft. Once only;
// nothing forgets answers not used yet.
void StartNextFormWith(const std::optional<ApplicationRecord>& answers);
}  // namespace velmora
