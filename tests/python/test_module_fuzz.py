"""Every module function built so far, called with random arguments in a process of its own: no
crash, and no exception but the ones each function may raise."""

import pytest

from test_module import run_python

FUZZ = r'''
import math, random, sys, warnings
import _quorlet

rng = random.Random(int(sys.argv[1]) if len(sys.argv) > 1 else 1)
VALUES = [None, 0, 1, -1, 2, 3, 7, 2**31, -2**31 - 1, 2**63, -2**200, 1.5, math.nan, math.inf, -0.0,
          "", "off", "WARN", "  _debug ", "x" * 100000, "\ud800", "\0", b"bytes", [], (1, 2, 3), {"a": 1},
          True, False, object(), _quorlet]
functions = [getattr(_quorlet, n) for n in dir(_quorlet) if not n.startswith("__")]
calls = 0
for _ in range(4000):
    fn = rng.choice(functions)
    args = tuple(rng.choice(VALUES) for _ in range(rng.choice([1, 1, 1, 0, 2, 3])))
    try:
        result = fn(*args)
    except TypeError:
        # The interpreter's own refusal of a wrong argument count.
        assert len(args) != 1, (fn.__name__, args)
        continue
    assert result in (True, False), (fn.__name__, args, result)
    calls += 1
_quorlet.SetDebug(0)
print("calls", calls)
'''


@pytest.mark.parametrize("seed", [1, 2, 3])
def test_random_arguments(seed, tmp_path):
    script = tmp_path / "fuzz.py"
    script.write_text(FUZZ)
    out = run_python(f"import runpy, sys; sys.argv = ['fuzz', '{seed}']; runpy.run_path({str(script)!r})",
                     timeout=300)
    assert out.returncode == 0, out.stdout[-2000:] + out.stderr[-2000:]
    assert "calls" in out.stdout
