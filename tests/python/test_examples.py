"""The examples, run as a user runs them: each ends by itself on the headless display with snapshots
on and leaves its window's picture. (first_light.py has a test of its own.)"""

import pytest

import _quorlet
from quortest import ROOT, run_script

# Each example and the picture its window leaves (the title, blanks as underscores).
EXAMPLES = {
    "text_and_colors.py": "Text_and_Colours", "shapes.py": "Shapes", "animation.py": "Animation",
    "controls.py": "Controls", "menus.py": "Menus", "numpy_image.py": "Numpy_Image",
    "image_viewers.py": "Rings", "mouse_regions.py": "Mouse_Regions", "turtles.py": "Turtles",
    "dev_controls.py": "Developer_Controls", "console_output.py": "Console_Output", "dialogs.py": "Dialogs",
}


def test_every_example_is_run():
    assert set(EXAMPLES) | {"first_light.py"} == {p.name for p in (ROOT / "examples").glob("*.py")}


@pytest.mark.parametrize("name", sorted(EXAMPLES))
def test_an_example_ends_by_itself_and_leaves_its_picture(name, tmp_path):
    run = run_script(ROOT / "examples" / name, tmp_path / "snapshots", cwd=tmp_path)
    assert run.returncode == 0, run.stdout[-2000:] + run.stderr[-2000:]
    pictures = list((tmp_path / "snapshots").glob(EXAMPLES[name] + "*.png"))
    assert pictures, sorted(p.name for p in (tmp_path / "snapshots").iterdir())
    # Nobody answers on the headless display: each question says on standard error what it took.
    if name == "dialogs.py":
        assert run.stderr.count("(answered") == 3, run.stderr
        assert list((tmp_path / "snapshots").glob("Get_Integer_Dialog-*.png")), "the questions leave pictures too"
