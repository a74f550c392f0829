// The module's import when the script engine's start-up fails: the load goes on, the failure shows
// only in the script's message text, and the module has every function a normal import gives. A
// program of its own, because the start-up runs once per process and the failing one must come
// before the import.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>
#include <string>

#include "Embedded.h"
#include "script/StartUp.h"

// The interpreter's own leaks are not ours (sanitizer builds).
extern "C" const char* __lsan_default_options() { return "suppressions=" QUOR_BINDING_TEST_DIR "/lsan.supp"; }

namespace {

const char kNames[] = "' '.join(sorted(n for n in dir(_quorlet) if not n.startswith('__')))";

void FailingStartUp() {
  Quor::Script::ScriptMessageText().Set("");
  throw std::runtime_error("the test's start-up fails");
}

std::string Text(const quortest::PyRef& value) {
  const char* text = value ? PyUnicode_AsUTF8(value.get()) : nullptr;
  return text ? text : "";
}

// The function names of a normal import, from a child that imports the module with nothing failed.
std::string NormalImportNames() {
  int fds[2];
  if (pipe(fds) != 0) return "";
  pid_t child = fork();
  if (child == 0) {
    close(fds[0]);
    quortest::EmbeddedPython().SetUp();
    std::string names = Text(quortest::Eval(kNames));
    ssize_t written = write(fds[1], names.data(), names.size());
    _exit(written == (ssize_t)names.size() ? 0 : 1);
  }
  close(fds[1]);
  std::string names;
  char buffer[4096];
  for (ssize_t n; (n = read(fds[0], buffer, sizeof(buffer))) > 0;) names.append(buffer, (size_t)n);
  close(fds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? names : "";
}

TEST(ScriptStartUp, ImportSucceedsWhenTheStartUpFails) {
  // Before anything of Python runs in this process, so that the child starts from the same state.
  std::string normal = NormalImportNames();
  ASSERT_FALSE(normal.empty()) << "the normal import in the child failed";

  EXPECT_FALSE(Quor::Script::GuardedStartUp(FailingStartUp));
  quortest::EmbeddedPython().SetUp();  // imports the module; its own start-up runs nothing now
  ASSERT_TRUE(Py_IsInitialized());
  EXPECT_EQ(std::string(QuorTestScriptMessageText()).rfind("HardExit: script start-up failed", 0), 0u)
      << QuorTestScriptMessageText();
  EXPECT_EQ(QuorTestScriptStartupRuns(), 0);
  EXPECT_STREQ(QuorTestScriptRunStatus(), "");
  EXPECT_EQ(Text(quortest::Eval(kNames)), normal);
}

}  // namespace
