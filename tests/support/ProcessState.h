#pragma once
// The process-wide state that a game leaves behind when its engine ends, put back as a
// fresh process has it. src/SharedState.md lists it with its owners; EngineHarness calls
// this as it ends, so the next test that shares the process starts as if alone.
namespace lanesmith::testing {

void ResetProcessState();

}  // namespace lanesmith::testing
