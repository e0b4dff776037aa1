#pragma once
// The title screen on the headless device in a scratch directory.
#include <gtest/gtest.h>

#include "tests/unit/program_harness.h"
#include "velmora/failure_handling.h"
#include "velmora/title_screen.h"

namespace velmora {

constexpr int kWhiteOnRed = 79, kGreyOnRed = 71, kRedOnRed = 68;
constexpr int kLitEdge = 0x4C, kShadedEdge = 0x40;

class Title : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallConsole(device);
    ResetFailureHandling();
    device.SetIdleLimit(2000);
  }
  void TearDown() override { UninstallConsole(); }

  // Runs the title screen with keys pressed; false when it kept waiting
  // for more.
  bool RunWithKeys(int keys) {
    Press(device, "k", keys);
    try {
      TitleScreen();
    } catch (const ScriptExhausted&) {
      return false;
    }
    return device.ScriptDone();
  }

  ScratchDirectory directory;
  SnapshotDevice device;
};

}  // namespace velmora
