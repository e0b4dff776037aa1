#pragma once
// The program-wide failure mechanism: at most one armed handler and the
// recovering state. Failures are RuntimeFailure exceptions; a handler that
// catches one calls CatchFailure and rethrows when it returns false.
namespace velmora {

enum class FailureHandler { None, RestartPoint, MissingFileRepair };

// Disarms every handler and leaves the recovering state, as at start-up.
void ResetFailureHandling();

// Arming a handler replaces the one armed before.
void ArmFailureHandler(FailureHandler handler);
FailureHandler ArmedFailureHandler();

// True when handler is the armed one and the program is not recovering; the
// program is then recovering. False means the failure is not caught here.
bool CatchFailure(FailureHandler handler);

bool Recovering();
void EndRecovery();

}  // namespace velmora
