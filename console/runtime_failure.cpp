#include "console/runtime_failure.h"

namespace velmora {

namespace {
std::string Describe(int number, const std::string& text, const std::string& file) {
  std::string message = text + " (" + std::to_string(number) + ")";
  if (!file.empty()) message += " " + file;
  return message;
}
}  // namespace

RuntimeFailure::RuntimeFailure(int number, std::string text, std::string file)
    : std::runtime_error(Describe(number, text, file)),
      number_(number),
      text_(std::move(text)),
      file_(std::move(file)) {}

}  // namespace velmora
