/*
 * Keeps one program-wide record of the armed handler and whether a recovery is under way, which
 * CatchFailure tests and sets together.
 */
#include "velmora/failure_handling.h"

namespace velmora {

namespace {

struct FailureState {
  FailureHandler armed = FailureHandler::None;
  bool recovering = false;
};

FailureState& State() {
  static FailureState state;
  return state;
}

}  // namespace

void ResetFailureHandling() { State() = FailureState{}; }

void ArmFailureHandler(FailureHandler handler) { State().armed = handler; }

FailureHandler ArmedFailureHandler() { return State().armed; }

bool CatchFailure(FailureHandler handler) {
  FailureState& state = State();
  // A failure during recovery is refused even for the armed handler, which stays armed, until
  // EndRecovery or a reset.
  if (handler == FailureHandler::None || state.armed != handler || state.recovering) return false;
  state.recovering = true;
  return true;
}

bool Recovering() { return State().recovering; }

void EndRecovery() { State().recovering = false; }

}  // namespace velmora
