#include "WaitIdle.h"

#include <gtest/gtest.h>

#include "platform/testing/TestEntry.h"

namespace QuorTest {

void WaitIdle() {
  if (!quor_test_wait_idle(20000)) ADD_FAILURE() << "the GUI thread did not go quiet within 20 s";
}

}  // namespace QuorTest
