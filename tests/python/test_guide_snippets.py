"""Every snippet of docs/guide.md runs as a script on the headless display and ends by itself."""

import os
import pathlib
import re
import subprocess
import sys

import pytest

import _quorlet

ROOT = pathlib.Path(__file__).resolve().parents[2]
SNIPPETS = re.findall(r"```python\n(.*?)```", (ROOT / "docs" / "guide.md").read_text(), re.S)


def test_the_guide_has_its_snippets():
    assert len(SNIPPETS) >= 15


@pytest.mark.parametrize("index", range(len(SNIPPETS)))
def test_a_guide_snippet_runs_and_ends(index, tmp_path):
    code = SNIPPETS[index]
    (tmp_path / "snapshots").mkdir()
    script = tmp_path / "snippet.py"
    script.write_text(code)
    env = dict(os.environ, QUORLET_DISPLAY="headless", QUORLET_SNAPSHOT_DIR=str(tmp_path / "snapshots"),
               PYTHONPATH=str(pathlib.Path(_quorlet.__file__).parent))
    # The time limit is the watchdog: a snippet must end without anyone touching its windows.
    run = subprocess.run([sys.executable, str(script)], cwd=tmp_path, env=env, stdin=subprocess.DEVNULL,
                         capture_output=True, text=True, timeout=120)
    assert run.returncode == 0, code + run.stdout[-2000:] + run.stderr[-2000:]
