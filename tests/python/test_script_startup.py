"""The script engine's start-up at import: the empty program compiled and run once. An import that
survives a start-up that fails is tested in C++ (tests/binding/startup), where the test can make
the start-up fail before the module loads."""

import _quorlet
from quortest import run_python

PROBE = """
    import ctypes
    import _quorlet
    lib = ctypes.CDLL(_quorlet.__file__)
    lib.QuorTestScriptMessageText.restype = ctypes.c_char_p
    lib.QuorTestScriptRunStatus.restype = ctypes.c_char_p
    print(repr(lib.QuorTestScriptMessageText().decode()))
    print(lib.QuorTestScriptStartupRuns())
    print(repr(lib.QuorTestScriptRunStatus().decode()))
    print(sorted(name for name in dir(_quorlet) if not name.startswith("__")))
"""


# The whole function table, as this process's import has it: the script start-up changes nothing in it.
MODULE_FUNCTIONS = sorted(name for name in dir(_quorlet) if not name.startswith("__"))


def run_probe():
    return run_python(PROBE)


def test_import_compiles_and_runs_the_empty_program_once():
    out = run_probe()
    assert out.returncode == 0, out.stderr
    message, runs, status, functions = out.stdout.splitlines()
    assert message == "''"
    assert runs == "1"
    assert status == "'Ok.'"
    assert functions == str(MODULE_FUNCTIONS)

