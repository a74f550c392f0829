"""Every snippet of docs/guide.md runs as a script on the headless display and ends by itself."""

import re

import pytest

import _quorlet
from quortest import ROOT, run_script

SNIPPETS = re.findall(r"```python\n(.*?)```", (ROOT / "docs" / "guide.md").read_text(), re.S)


def test_the_guide_has_its_snippets():
    assert len(SNIPPETS) >= 15


@pytest.mark.parametrize("index", range(len(SNIPPETS)))
def test_a_guide_snippet_runs_and_ends(index, tmp_path):
    code = SNIPPETS[index]
    (tmp_path / "snapshots").mkdir()
    script = tmp_path / "snippet.py"
    script.write_text(code)
    # A snippet must end without anyone touching its windows.
    run = run_script(script, tmp_path / "snapshots", cwd=tmp_path)
    assert run.returncode == 0, code + run.stdout[-2000:] + run.stderr[-2000:]
