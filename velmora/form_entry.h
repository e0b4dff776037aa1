#pragma once
namespace velmora {
// Runs the application form over its four pages; returns when the sysop
// leaves it (Esc, or moving past the last field).
void FillOutForm();
}  // namespace velmora
