// Waiting until the GUI threads are quiet: what every test that injects input or asks the GUI thread
// for work calls before it reads pixels or state.
#pragma once

namespace QuorTest {

// Waits until every GUI thread has nothing left to do; the test fails when they do not go quiet
// within 20 s (a wait that ran out would let it read what the GUI thread has not finished).
void WaitIdle();

}  // namespace QuorTest
