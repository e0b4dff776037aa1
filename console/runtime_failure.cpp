/*
 * Composes the what() text once, at construction, from the parts the object also keeps.
 */
#include "console/runtime_failure.h"

namespace velmora {

namespace {
std::string Describe(int number, const std::string& text, const std::string& where) {
  std::string message = text + " (" + std::to_string(number) + ")";
  if (!where.empty()) message += " " + where;
  return message;
}
}  // namespace

// The base is initialised before the members, so Describe reads both strings before they are moved
// from.
RuntimeFailure::RuntimeFailure(int number, std::string text, std::string where)
    : std::runtime_error(Describe(number, text, where)),
      number_(number),
      text_(std::move(text)),
      where_(std::move(where)) {}

}  // namespace velmora
