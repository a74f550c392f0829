"""The defaults file (naming it, switching it off, where it is searched) and the update timer's
period. Each case that changes process-wide settings runs in a process of its own."""

import pytest

import _quorlet as q
import quortest
from quortest import run_python


@pytest.mark.parametrize(
    "value, result, period",
    [(10, False, 22), (22, True, 22), (10000, True, 10000), (10001, False, 50), (50.9, True, 50),
     (True, False, 22), (2**40, False, 50), (-2**40, False, 22)],
)
def test_update_timer_period(value, result, period):
    binding = quortest.binding()
    q.SetWinTimerUpdateMs(50)
    assert q.SetWinTimerUpdateMs(value) is result
    assert binding.update_timer_ms() == period
    q.SetWinTimerUpdateMs(22)


@pytest.mark.parametrize("value", ["50", None, [50]])
def test_update_timer_refuses_what_is_no_number(value):
    with pytest.raises(AttributeError, match="^Incoming value was not a number.$"):
        q.SetWinTimerUpdateMs(value)


@pytest.mark.parametrize(
    "function, text",
    [
        (q.SetDefaultsFile, "Not Enough Parameters. Quorlet::SetDefaultsFile(file string)."),
        (q.SetWinTimerUpdateMs, "Not Enough Parameters. Quorlet::SetWinTimerUpdateMs(update_ms)."),
    ],
)
def test_too_few_arguments(function, text):
    with pytest.raises(AttributeError) as error:
        function()
    assert str(error.value) == text


def test_display_default_paths_fails_to_parse_twenty_arguments():
    with pytest.raises(LookupError, match=r"^DisplayDefaultPaths\(\) - Parse returned fail. --> Need "
                                          r"DisplayDefaultPaths\(\)$"):
        q.DisplayDefaultPaths(*range(20))


PATHS = r'''
import _quorlet as q, quortest
print("before")
assert q.DisplayDefaultPaths() is True
assert q.SetDefaultsFile("") == 0 and q.SetDefaultsFile(5) == 0
# A readable file is applied at once.
open("mine.ini", "w").write("FileType=Defaults\nWinUpdateTimerMs=333\n")
assert q.SetDefaultsFile("mine.ini") == 1
print("timer", quortest.binding().update_timer_ms())
# A file that cannot be read still answers 1, and is named as the explicit file.
assert q.SetDefaultsFile("missing-%s.ini") == 1
assert q.DisableDefaults() is True
assert q.DisplayDefaultPaths() is True
'''


def test_defaults_file_and_search_paths(tmp_path):
    out = run_python(PATHS, tmp_path=tmp_path)
    assert out.returncode == 0, out.stderr[-2000:]
    first, second = out.stdout.split("before\n")[1].split("--> Quorkit Default Ini Search Paths")[1:3]
    assert "    Explicit File = <no explicit directory set>\n" in first
    assert f'    Current Dir   = "{tmp_path}"\n' in first
    # Switched off, the search places are still printed; a percent sign in the name prints as written.
    assert '    Explicit File = "missing-%s.ini"\n' in second
    assert "    Added Dirs    = <no added directories set set>\n" in second
    assert "timer 333" in out.stdout
