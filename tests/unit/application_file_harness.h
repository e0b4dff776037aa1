#pragma once
// Saving the application in a directory of its own, "app" inside a scratch
// directory, with a record that names the file Smith.APP.
#include <gtest/gtest.h>

#include "tests/unit/program_harness.h"
#include "velmora/application.h"
#include "velmora/save_application.h"

namespace velmora {

inline const std::string kOldBytes = "the old application, which must survive\r\n";

class ApplicationFileOnDisk : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directory("app");
    fs::current_path("app");
    ClearApplication();
    Application[1] = "John";
    Application[2] = "Smith";
    Application[13] = "The_Board";
    Application[22] = "14400";
  }

  ScratchDirectory directory;
};

}  // namespace velmora
