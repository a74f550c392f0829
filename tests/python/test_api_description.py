"""The description of the module's functions (python/api/functions.toml) against the module itself,
and the reference and stub generated from it against the checked-in files."""

import copy
import os
import subprocess
import sys

import pytest

from quortest import ROOT

sys.path.insert(0, str(ROOT / "python" / "api"))
import apigen  # noqa: E402

import _quorlet  # noqa: E402


@pytest.fixture(scope="module")
def desc():
    return apigen.load()


@pytest.fixture(scope="module")
def registered():
    return apigen.registered_table(_quorlet)


@pytest.fixture(scope="module")
def sources():
    return apigen.read_sources(ROOT)


def test_the_description_matches_the_registered_table_and_the_keyword_tables(desc, registered, sources):
    assert len(registered) == 317
    assert apigen.check(desc, registered, sources) == []


def test_the_checked_in_reference_and_stub_are_current(desc):
    for path, text in apigen.outputs(desc).items():
        assert path.read_text() == text, f"{path.name} is not current: run python3 python/api/apigen.py --write"


def test_the_registered_forms_are_read_from_the_method_records(registered):
    # One function of each form, as the method tables give them.
    assert apigen.FORMS[registered["SliderGetPos"][0]] == "one"
    assert apigen.FORMS[registered["SliderSetPos"][0]] == "args"
    assert apigen.FORMS[registered["WindowDrawLine"][0]] == "keywords"
    assert registered["SliderMoved"][1] == "Returns true if the slider has been moved since last checked."


# Each case changes the module's side (a function, a form, a doc text, a keyword table) or the
# description, and names a text the check must report.
def _add_function(reg, src, d):
    reg["WindowDrawStar"] = (apigen.METH_VARARGS | apigen.METH_KEYWORDS, None)
    return "WindowDrawStar: registered but not described"


def _drop_description(reg, src, d):
    del d["functions"]["SliderMoved"]
    return "SliderMoved: registered but not described"


def _remove_function(reg, src, d):
    del reg["SliderMoved"]
    return "SliderMoved: described but not registered"


def _change_form(reg, src, d):
    reg["SliderGetPos"] = (apigen.METH_VARARGS, reg["SliderGetPos"][1])
    return "SliderGetPos: described form 'one', registered 'args'"


def _change_doc(reg, src, d):
    reg["SliderMoved"] = (reg["SliderMoved"][0], "Something else")
    return "SliderMoved: described doc text"


def _add_general_keyword(reg, src, d):
    path = "python/keywords/NameTables.cpp"
    src[path] = src[path].replace('{"kw", {0, nullptr, KeywordKind(8)}},',
                                  '{"kw", {0, nullptr, KeywordKind(8)}},\n    {"sparkle", {200, nullptr, KeywordKind(10)}},')
    return "keyword set general: 'sparkle' is in kKeywordRows but not described"


def _drop_described_keyword(reg, src, d):
    del d["keyword_sets"]["general"]["names"]["pensize"]
    return "keyword set general: 'pensize' is in kKeywordRows but not described"


def _add_own_keyword(reg, src, d):
    path = "python/functions/DevControls.cpp"
    src[path] = src[path].replace('"movevalue", nullptr}', '"movevalue", "stepvalue", nullptr}')
    return "keyword set devslider: 'stepvalue' is in kSliderKeys but not described"


def _add_own_table(reg, src, d):
    path = "python/functions/Slider.cpp"
    src[path] += '\nconst char* const kStepKeys[] = {"step", nullptr};\nvoid F(PyObject* keywords) { Utils::ForEachKeyword(keywords, kStepKeys, v); }\n'
    return "keyword table kStepKeys in python/functions/Slider.cpp is read by a function but not described"


def _keywords_without_a_set(reg, src, d):
    del d["functions"]["WindowDrawLine"]["keywords"]
    return "WindowDrawLine: takes keywords but lists no keyword set"


def _bad_argument(reg, src, d):
    d["functions"]["SliderSetPos"]["args"] = "slider:slider, [position:int"
    return "SliderSetPos: argument '[position:int' is not name:kind"


@pytest.mark.parametrize("change", [_add_function, _drop_description, _remove_function, _change_form, _change_doc,
                                    _add_general_keyword, _drop_described_keyword, _add_own_keyword, _add_own_table,
                                    _keywords_without_a_set, _bad_argument], ids=lambda f: f.__name__.strip("_"))
def test_the_check_reports_what_the_description_lacks(desc, registered, sources, change):
    reg, src, d = dict(registered), dict(sources), copy.deepcopy(desc)
    expected = change(reg, src, d)
    problems = apigen.check(d, reg, src)
    assert any(p.startswith(expected) for p in problems), problems


def test_a_stale_reference_fails_the_file_check(desc, tmp_path, monkeypatch):
    changed = copy.deepcopy(desc)
    changed["functions"]["SliderMoved"]["text"] += " Changed."
    reference = tmp_path / "reference.md"
    reference.write_text(apigen.render_reference(desc))
    monkeypatch.setattr(apigen, "outputs", lambda _: {reference: apigen.render_reference(changed)})
    assert apigen.main(["--check"]) == 1


def test_the_stub_takes_each_described_argument_shape(desc):
    stub = apigen.render_stub(desc)
    assert "def SliderSetPos(slider: int, position: int, /) -> bool:" in stub
    assert "def NewWindow(title: str = ..., /, *opts: Any, **keywords: Any) -> int:" in stub
    assert "def DevSetConfig(*ignored: Any, loc: Any = ..., location: Any = ...," in stub
    assert stub.count("\ndef ") == 317
    # Only the vector keywords, by name; a positional argument named like one of them is renamed.
    assert "def WindowDrawVector(window: int, x1: float, y1: float, x2: float, y2: float, linesize: float, color_: Color, /," in stub
    assert "def WindowDrawVector(" in stub and "**keywords" not in stub.split("def WindowDrawVector(")[1].split("\n")[0]
    compile(stub, "_quorlet.pyi", "exec")  # no duplicate parameter, nothing malformed


# Calls every function that neither waits nor opens a window of its own with its required arguments
# alone, then with its optional ones too, on objects of the described kinds: an argument described as
# optional that the function needs, or one it cannot take, shows as its "too few" or parse failure.
# Then each keyword function with a name of each keyword set it is described with (no warning) and
# with an unknown name (a warning when it reads the general or vector names): a function described
# with the wrong set shows.
ARITY_SCRIPT = r'''
import sys, warnings, numpy as np
sys.path.insert(0, sys.argv[1])
import apigen, _quorlet as q
desc = apigen.load()
# Never called: they wait for an event, a closing window or input on the terminal, or open windows
# of their own. The questions asked in a window are called: on the headless display nobody can
# answer them, so each answers itself at once.
SKIP = {"GetEvent", "WaitPending", "WaitCloseAny", "GetEventTrue", "WindowGetEvent", "ImgViewWaitforClose",
        "ImgViewWaitforCloseAll", "ImgViewWaitforCloseAny", "ImgBeforeAfterWaitforClose",
        "ConsoleGetNumber", "ConsoleGetFloat",
        "ImgView", "ImgViewR", "ImgBeforeAfter", "ImgBeforeAfterR", "BitmapWindow", "BitmapWindowR", "ShowImgViewInstructions",
        "QuickForm", "ColorSelector", "NewDevWindow", "TestCallback", "SetEventCallback", "SysSetEventCallback", "SysSubmitTypes"}
class B:
    def __init__(s, i): s._Bitmap__id = i
w = q.NewWindow("arity", hidden=True)
bmp = q.CreateBitmap(8, 8)
col = q.NewDevWindow(title="arity column")
S = dict(win=w, int=1, whole=1, num=1.0, str="a", bool=False, any=0, color="red", point=(1, 1), points=[(1, 1), (5, 5), (9, 1)],
         image=np.zeros((4, 4, 3), np.uint8), bitmapid=bmp, peek=False, opts=None, callable=lambda *a: 0,
         button=q.WindowNewButton(w, "b", 1, 1), slider=q.WindowNewSlider(w, "s", 1, 40, 100),
         combobox=q.WindowNewCombobox(w, 1, 120, "a\nb"), listbox=q.WindowNewListbox(w, 150, 1, "a\nb"),
         inputbox=q.WindowNewInputBox(w, 1, 80, 100, None, "12"), group=q.DevRadioButtons("a\nb"),
         textwidget=q.WindowTextWidget(w, 1, 160, "t", 50, 20), region=q.WindowGetMouseRegion(w),
         turtle=q.WindowNewTurtleShell(w), selector=q.WindowColorSelector(w, None, at=(1, 1)), wheel=q.WindowColorWheel(w, None, at=(1, 200)),
         devcontrols=col)
q.WinTurtleGenMixedValue(S["turtle"], 4, 0)
q.MouseRegionAddPoint(S["region"], 10, 10, 4, 4, True)
bad = []
calls = 0
with warnings.catch_warnings():
    warnings.simplefilter("ignore")
    for name, fn in desc["functions"].items():
        if name in SKIP: continue
        args = apigen.parse_args(fn.get("args", ""))
        value = lambda a: B(bmp) if a.kind == "image" and name.startswith("Dev") else S.get(a.kind, 0)
        req = [value(a) for a in args if not a.optional and not a.rest]
        full = [value(a) for a in args if not a.rest]
        for label, call in (("required", req), ("all", full)):
            calls += 1
            try:
                getattr(q, name)(*call)
            except (AttributeError, LookupError, TypeError) as e:
                t = str(e)
                if any(s in t for s in ("Not Enough", "need", "Need", "Parse returned", "argument", "takes")):
                    bad.append(f"{name} ({label}): {type(e).__name__}: {t}")
            except Exception as e:
                pass
# Keywords: a name of each described set is taken without a warning; an unknown name gives one
# exactly when the function reads the general or the vector names (its own tables ignore others).
SAMPLE = {"general": ("center", True), "vector": ("labelup", True), "devslider": ("eventvalue", 1),
          "devconfig": ("closeable", True), "quickform": ("nopadding", False)}
for name, fn in desc["functions"].items():
    if name in SKIP or fn["form"] != "keywords":
        continue
    args = apigen.parse_args(fn.get("args", ""))
    value = lambda a: B(bmp) if a.kind == "image" and name.startswith("Dev") else S.get(a.kind, 0)
    req = [value(a) for a in args if not a.optional and not a.rest]
    if name == "WindowDrawTriangle_Test":
        req[0:2] = q.WindowGetWindowPointer(w)  # the window by its handle's halves
    tries = [({SAMPLE[k][0]: SAMPLE[k][1]}, False) for k in fn["keywords"]]
    tries.append(({"zzqbogus": 1}, bool({"general", "vector"} & set(fn["keywords"]))))
    for keywords, warns in tries:
        calls += 1
        with warnings.catch_warnings(record=True) as caught:
            warnings.simplefilter("always")
            try:
                getattr(q, name)(*req, **keywords)
            except Exception:
                pass
        unknown = [str(w.message) for w in caught if "Do not recognize keyword" in str(w.message)]
        if bool(unknown) != warns:
            bad.append(f"{name} (keywords): {keywords} {'gave no warning' if warns else unknown}")
print("\n".join(bad)); print("checked", calls)
'''


def test_each_function_takes_its_described_arguments_and_keywords(tmp_path):
    script = tmp_path / "arity.py"
    script.write_text(ARITY_SCRIPT)
    run = subprocess.run([sys.executable, str(script), str(ROOT / "python" / "api")], capture_output=True, text=True,
                         timeout=300, env={**os.environ, "QUORLET_DISPLAY": "headless"})
    assert run.returncode == 0, run.stderr[-3000:]
    lines = run.stdout.strip().splitlines()
    assert lines[-1].startswith("checked"), run.stdout[-3000:]
    assert int(lines[-1].split()[1]) > 500
    failures = [line for line in lines if any(f" ({what}): " in line for what in ("required", "all", "keywords"))]
    assert failures == []


# Each function called with its arguments in every form the stub lets a caller write and the module
# takes: a whole-number argument (its converter cuts a float toward zero) and a number as int and as
# float, each call answering as the all-int call does; an int argument whose converter takes no
# float must refuse one (a parse failure or no result where the int gave one), or the stub is too
# narrow for it.
FLOAT_FORMS_SCRIPT = ARITY_SCRIPT.split("bad = []")[0] + r"""
def outcome(name, call):
    try:
        r = getattr(q, name)(*call)
    except (AttributeError, LookupError, TypeError) as e:
        t = str(e)
        if any(s in t for s in ("Not Enough", "need", "Need", "Parse returned", "argument", "takes", "bad format")):
            return "refused"
        return "raised"
    except Exception:
        return "raised"
    if r is None or r is False:
        return "nothing"
    return "answered"

bad = []
calls = 0
with warnings.catch_warnings():
    warnings.simplefilter("ignore")
    for name, fn in desc["functions"].items():
        if name in SKIP or name == "WindowDrawTriangle_Test":
            continue
        args = [a for a in apigen.parse_args(fn.get("args", "")) if not a.rest]
        value = lambda a: B(bmp) if a.kind == "image" and name.startswith("Dev") else S.get(a.kind, 0)
        base = [value(a) for a in args]
        ints = [1 if a.kind == "num" else v for a, v in zip(args, base)]
        calls += 2
        expected = outcome(name, ints)
        if expected == "refused":
            bad.append(f"{name}: refuses ints where its stub takes them")
            continue
        # Some calls answer by state (a flag cleared, a toggle): a form agrees with the int call made
        # just before it or the one just after.
        def differs(call):
            got = outcome(name, call)
            return got not in (expected, outcome(name, ints)), got
        if any(a.kind in ("whole", "num") for a in args):
            calls += 2
            off, got = differs([float(v) if a.kind in ("whole", "num") else v for a, v in zip(args, ints)])
            if off:
                bad.append(f"{name}: floats for its number arguments give {got!r}, ints {expected!r}")
        for i, a in enumerate(args):
            if a.kind != "int":
                continue
            calls += 2
            call = list(ints)
            call[i] = float(ints[i])
            if not differs(call)[0]:
                bad.append(f"{name}: argument {a.name} takes a float, but its stub says int")
print("".join("\nmismatch: " + b for b in bad)); print("checked", calls)
"""


def test_each_function_takes_the_number_forms_its_stub_gives(tmp_path):
    script = tmp_path / "floats.py"
    script.write_text(FLOAT_FORMS_SCRIPT)
    run = subprocess.run([sys.executable, str(script), str(ROOT / "python" / "api")], capture_output=True, text=True,
                         timeout=300, env={**os.environ, "QUORLET_DISPLAY": "headless"})
    assert run.returncode == 0, run.stderr[-3000:]
    lines = run.stdout.strip().splitlines()
    assert lines[-1].startswith("checked"), run.stdout[-3000:]
    assert int(lines[-1].split()[1]) > 500
    assert [line for line in lines if line.startswith("mismatch: ")] == []
