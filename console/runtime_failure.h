#pragma once
// A run-time failure of the program: a number and a text in the manner of the
// run-time errors of the original language ("Illegal function call", 5), and
// where it happened, if that names a file ("writing Smith.APP"). The main
// program owns the handlers.
#include <stdexcept>
#include <string>

namespace velmora {

enum FailureNumber {
  kIllegalFunctionCall = 5,
  kOutOfMemory = 7,
  kDeviceIoError = 57,
  kFileNotFound = 53,
  kBadFileName = 64,
  kDiskFull = 61,
  kPermissionDenied = 70,
  kPathFileAccessError = 75,
  kPathNotFound = 76,
};

class RuntimeFailure : public std::runtime_error {
 public:
  RuntimeFailure(int number, std::string text, std::string where = {});
  int number() const { return number_; }
  const std::string& text() const { return text_; }
  const std::string& where() const { return where_; }

 private:
  int number_;
  std::string text_;
  std::string where_;
};

// Ends the program with an exit status by unwinding to main. Not a failure:
// no failure handler catches it.
struct ProgramExit {
  int status = 0;
};

}  // namespace velmora
