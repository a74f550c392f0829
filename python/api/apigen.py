"""The module's reference and type stub, generated from python/api/functions.toml, and the check that
holds that description against the registered function table and the keyword tables in the source.

    python3 python/api/apigen.py --write   regenerates docs/reference.md and python/_quorlet.pyi
    python3 python/api/apigen.py --check   exits 1 when either is not what the description gives

The check of the description against the module lives in tests/python/test_api_description.py; it
uses check() here, which takes the registered table and the source texts as plain data so that a
test can hand it a table with a function or a keyword the description lacks.
"""

from __future__ import annotations

import re
import sys
import tomllib
from dataclasses import dataclass
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
DESCRIPTION = ROOT / "python" / "api" / "functions.toml"
REFERENCE = ROOT / "docs" / "reference.md"
STUB = ROOT / "python" / "_quorlet.pyi"

# The method flags of CPython's method table, and the form each combination is.
METH_VARARGS, METH_KEYWORDS, METH_NOARGS, METH_O = 0x1, 0x2, 0x4, 0x8
FORMS = {METH_VARARGS: "args", METH_VARARGS | METH_KEYWORDS: "keywords", METH_O: "one", METH_NOARGS: "none"}


def load(path: Path = DESCRIPTION) -> dict:
    with open(path, "rb") as f:
        return tomllib.load(f)


@dataclass
class Arg:
    name: str
    kind: str
    optional: bool = False
    rest: bool = False


_ARG = re.compile(r"^(\*)?(\[)?([A-Za-z_][A-Za-z_0-9]*):([A-Za-z_\[\]]+?)(\])?$")


def parse_args(text: str) -> list[Arg]:
    """The arguments of an "args" field; ValueError for a malformed one."""
    args: list[Arg] = []
    for part in filter(None, (p.strip() for p in text.split(","))):
        m = _ARG.match(part)
        if not m or bool(m.group(2)) != bool(m.group(5)) or (m.group(1) and m.group(2)):
            raise ValueError(f"argument {part!r} is not name:kind, [name:kind] or *name:kind")
        args.append(Arg(m.group(3), m.group(4), optional=bool(m.group(2)), rest=bool(m.group(1))))
    return args


# [SECTION] Reading the tables in the source


def keyword_table(source: str, table: str) -> list[str]:
    """The keyword names of a table in a C++ source: the rows {"name", {...}} of a row table, or the
    strings of a null-terminated const char* array."""
    m = re.search(re.escape(table) + r"\[\]\s*=\s*\{(.*?)\};", source, re.S)
    if not m:
        raise LookupError(f"no table {table}")
    body = re.sub(r"//[^\n]*", "", m.group(1))
    rows = re.findall(r'\{\s*"([^"]+)"\s*,\s*\{', body)
    return rows if rows else re.findall(r'"([^"]+)"', body)


def own_keyword_tables(sources: dict[str, str]) -> set[tuple[str, str]]:
    """(file, table) of every name table a module function reads its own keywords from."""
    found = set()
    for path, text in sources.items():
        for table in re.findall(r"ForEachKeyword\(\s*\w+\s*,\s*(\w+)", text):
            found.add((path, table))
    return found


def read_sources(root: Path = ROOT, desc: dict | None = None) -> dict[str, str]:
    """The source texts the description is held against: the module's function files, its keyword
    names, and the files that hold the colour tables the description names."""
    files = sorted((root / "python" / "functions").glob("*.cpp")) + [root / "python" / "keywords" / "NameTables.cpp"]
    colors = (desc if desc is not None else load()).get("colors", {})
    files += sorted({root / c["source"] for c in colors.values() if isinstance(c, dict) and "source" in c})
    return {str(p.relative_to(root)): p.read_text() for p in files}


# [SECTION] The colour names


def color_rows(source: str, table: str) -> list[tuple[str, tuple[int, int, int]]]:
    """The rows {"Name", red, green, blue} of a colour table in a C++ source, in their order."""
    m = re.search(re.escape(table) + r"\[\]\s*=\s*\{(.*?)\};", source, re.S)
    if not m:
        raise LookupError(f"no table {table}")
    body = re.sub(r"//[^\n]*", "", m.group(1))
    return [(n, (int(r), int(g), int(b)))
            for n, r, g, b in re.findall(r'\{\s*"([^"]+)"\s*,\s*(\d+)\s*,\s*(\d+)\s*,\s*(\d+)\s*\}', body)]


@dataclass
class ColorName:
    name: str
    alone: tuple[int, int, int] | None  # the name as it stands
    standard: tuple[int, int, int] | None  # behind the standard colours' prefix
    toolkit: tuple[int, int, int] | None  # behind the toolkit colours' prefix


def color_names(desc: dict, sources: dict[str, str]) -> tuple[dict[str, str], list[ColorName]]:
    """The prefixes of the standard and the toolkit colours, and every colour name with what each way
    of writing it gives, as the colour-text reader resolves a name: the engine's dictionary first (the
    first entry of a name wins), then the standard colours (also bare) and the toolkit's own (only
    behind their prefix). Names differing only in case are one name."""
    table_desc = desc["colors"]

    def rows(which: str) -> list[tuple[str, tuple[int, int, int]]]:
        found = color_rows(sources[table_desc[which]["source"]], table_desc[which]["table"])
        if not found:
            raise LookupError(f"no colours in {table_desc[which]['table']}")
        return found

    prefixes = {}
    for which in ("standard", "toolkit"):
        named = [p for p in keyword_table(sources[table_desc[which]["source"]], table_desc[which]["prefixes"]) if p]
        prefixes[which] = named[0]
    names: dict[str, ColorName] = {}

    def entry(name: str) -> ColorName:
        return names.setdefault(name.upper(), ColorName(name, None, None, None))

    for name, rgb in rows("dictionary"):
        e = entry(name)
        e.alone = e.alone or rgb
    for name, rgb in rows("standard"):
        e = entry(name)
        e.standard = rgb
        e.alone = e.alone or rgb
    for name, rgb in rows("toolkit"):
        entry(name).toolkit = rgb
    return prefixes, sorted(names.values(), key=lambda c: (c.name.upper().lstrip("_"), c.name))


def render_colors(desc: dict, sources: dict[str, str]) -> list[str]:
    prefixes, names = color_names(desc, sources)
    out = ["## Colour names", "", desc["colors"]["text"], ""]

    def cell(rgb):
        return ", ".join(map(str, rgb)) if rgb else "—"

    out.append(f"| name | the name alone | `{prefixes['standard']}` + name | `{prefixes['toolkit']}` + name |")
    out.append("|---|---|---|---|")
    for c in names:
        out.append(f"| `{c.name}` | {cell(c.alone)} | {cell(c.standard)} | {cell(c.toolkit)} |")
    out.append("")
    return out


def registered_table(module) -> dict[str, tuple[int, str | None]]:
    """name -> (method flags, doc text) of every function the module registers, read from the
    function objects' method records."""
    import ctypes

    class MethodDef(ctypes.Structure):
        _fields_ = [("name", ctypes.c_char_p), ("meth", ctypes.c_void_p), ("flags", ctypes.c_int),
                    ("doc", ctypes.c_char_p)]

    # A builtin function object: the object header, then its PyMethodDef pointer.
    offset = ctypes.sizeof(ctypes.c_ssize_t) + ctypes.sizeof(ctypes.c_void_p)
    table = {}
    for name in dir(module):
        f = getattr(module, name)
        if type(f).__name__ != "builtin_function_or_method":
            continue
        ml = ctypes.cast(ctypes.c_void_p.from_address(id(f) + offset).value, ctypes.POINTER(MethodDef)).contents
        assert ml.name.decode() == name, (ml.name, name)
        table[name] = (ml.flags, f.__doc__)
    return table


# [SECTION] The check


def check(desc: dict, registered: dict[str, tuple[int, str | None]], sources: dict[str, str]) -> list[str]:
    """Every way the description differs from the module: no function missing or extra, each one's
    form and doc text as registered, each keyword set equal to its table in the source, every table a
    function reads its own keywords from described, arguments well formed. Empty when they agree."""
    problems: list[str] = []
    functions = desc.get("functions", {})
    kinds = desc.get("kinds", {})
    groups = desc.get("groups", {})
    sets = desc.get("keyword_sets", {})
    for name in sorted(set(registered) - set(functions)):
        problems.append(f"{name}: registered but not described")
    for name in sorted(set(functions) - set(registered)):
        problems.append(f"{name}: described but not registered")
    for name in sorted(set(functions) & set(registered)):
        fn = functions[name]
        flags, doc = registered[name]
        form = FORMS.get(flags, f"flags {flags:#x}")
        if fn.get("form") != form:
            problems.append(f"{name}: described form {fn.get('form')!r}, registered {form!r}")
        if fn.get("doc") != doc:
            problems.append(f"{name}: described doc text {fn.get('doc')!r}, registered {doc!r}")
        if fn.get("group") not in groups:
            problems.append(f"{name}: unknown group {fn.get('group')!r}")
        for key in ("text", "returns"):
            if not fn.get(key):
                problems.append(f"{name}: no {key}")
        if fn.get("returns") and fn["returns"] not in kinds:
            problems.append(f"{name}: unknown result kind {fn['returns']!r}")
        try:
            args = parse_args(fn.get("args", ""))
        except ValueError as e:
            problems.append(f"{name}: {e}")
            args = []
        for a in args:
            if a.kind not in kinds:
                problems.append(f"{name}: argument {a.name} of unknown kind {a.kind!r}")
        keywords = fn.get("keywords", [])
        if form == "keywords" and not keywords:
            problems.append(f"{name}: takes keywords but lists no keyword set")
        if form != "keywords" and keywords:
            problems.append(f"{name}: lists keywords but does not take them")
        for k in keywords:
            if k not in sets:
                problems.append(f"{name}: unknown keyword set {k!r}")
    for key, ks in sorted(sets.items()):
        source = sources.get(ks.get("source", ""))
        if source is None:
            problems.append(f"keyword set {key}: no source {ks.get('source')!r}")
            continue
        try:
            actual = keyword_table(source, ks["table"])
        except LookupError as e:
            problems.append(f"keyword set {key}: {e} in {ks['source']}")
            continue
        described = list(ks.get("names", {}))
        for n in sorted(set(actual) - set(described)):
            problems.append(f"keyword set {key}: {n!r} is in {ks['table']} but not described")
        for n in sorted(set(described) - set(actual)):
            problems.append(f"keyword set {key}: {n!r} is described but not in {ks['table']}")
    for task, names in desc.get("reference", {}).get("tasks", []):
        for n in (n.strip() for n in names.split(",")):
            if n not in functions:
                problems.append(f"task {task!r}: {n} is not described")
    if "colors" in desc:
        try:
            color_names(desc, sources)
        except (KeyError, LookupError, IndexError) as e:
            problems.append(f"colour names: cannot read the colour tables ({e!r})")
    described_tables = {(ks.get("source"), ks.get("table")) for ks in sets.values()}
    for path, table in sorted(own_keyword_tables(sources) - described_tables):
        problems.append(f"keyword table {table} in {path} is read by a function but not described")
    return problems


# [SECTION] The reference


def _signature(name: str, args: list[Arg], keywords: bool) -> str:
    parts = []
    for a in args:
        parts.append(f"*{a.name}" if a.rest else f"[{a.name}]" if a.optional else a.name)
    if keywords:
        parts.append("**keywords")
    return f"{name}({', '.join(parts)})"


def render_reference(desc: dict, sources: dict[str, str] | None = None) -> str:
    sources = sources if sources is not None else read_sources(ROOT, desc)
    kinds, groups, sets, functions = desc["kinds"], desc["groups"], desc["keyword_sets"], desc["functions"]
    out: list[str] = []
    w = out.append
    w("# `_quorlet` reference")
    w("")
    w("<!-- Generated by python/api/apigen.py from python/api/functions.toml: edit that file, then run")
    w("     `python3 python/api/apigen.py --write`. A test fails when this file is not current. -->")
    w("")
    w(f"Every one of the module's {len(functions)} functions, by area. Arguments are positional; `[name]` is")
    w("optional, `*name` takes any number of further arguments (for most functions, option objects).")
    w("Functions whose call ends in `**keywords` also take keyword arguments (see [Keywords](#keywords)); an unknown")
    w("keyword gives a Python warning of category `AttributeError` (\"Do not recognize keyword ...\") and")
    w("the call goes on. **Doc text** is the text `help()` shows for the function.")
    w("")
    w("The module's own messages (the \"quorlet debug:\" lines) go to the console when `SetDebug` or")
    w("`SetDebugStr` turns them on; they are off at load. A few plain lines go to standard output")
    w("whatever the level: `BitmapGetMemory` writes \"SetBaseObject ok\" for each array it makes, and")
    w("`GetEvent`, while a slider is linked to a list (`DevSlider`'s `posvalue`) and an event is waiting,")
    w("writes \"Looking for exec event -- num controls = N\", then \"Found active count in slider exec\"")
    w("for each linked slider and \"Setting slider position\" for one the script set (`SliderSetPos`,")
    w("`SliderSetPosf`) or the user moved since the last `GetEvent` returned; a move made while `GetEvent`")
    w("waited is copied into the list when the wait returns, without the line; `DevText`")
    w("writes its height (\"opHeight = N\" or \"no Height found.\"), `DevSlider` with `posvalue=None`")
    w("\"Found none type\", and `WindowGetWindowPointer` three \"get_pointer():\" lines.")
    w("")
    ref = desc.get("reference", {})
    if ref.get("tasks"):
        w("## Tasks")
        w("")
        for task, names in ref["tasks"]:
            links = ", ".join(f"[{n.strip()}](#{n.strip().lower()})" for n in names.split(","))
            w(f"- {task}: {links}")
        w("")
    if ref.get("notes"):
        w("## Notes")
        w("")
        for note in ref["notes"]:
            w(f"- {note}")
        w("")
    order = list(groups)
    w("## Contents")
    w("")
    for g in order:
        names = [n for n, f in functions.items() if f["group"] == g]
        anchor = re.sub(r"[^a-z0-9 -]", "", groups[g]["title"].lower()).replace(" ", "-")
        w(f"- [{groups[g]['title']}](#{anchor}) ({len(names)})")
    w("- [Keywords](#keywords)")
    if "colors" in desc:
        w("- [Colour names](#colour-names)")
    w("- [Argument kinds](#argument-kinds)")
    w("")
    for g in order:
        w(f"## {groups[g]['title']}")
        w("")
        # A group's opening: what holds for all its functions, before the errors.
        for line in groups[g].get("intro", []):
            w(line)
        if groups[g].get("intro"):
            w("")
        w(f"Errors: {groups[g]['errors']}")
        w("")
        for name, fn in functions.items():
            if fn["group"] != g:
                continue
            args = parse_args(fn.get("args", ""))
            kw = fn["form"] == "keywords"
            w(f"### {name}")
            w("")
            w(f"`{_signature(name, args, kw)}` → {kinds[fn['returns']]['text']}")
            w("")
            w(fn["text"])
            w("")
            if args:
                for a in args:
                    mark = " (any number)" if a.rest else " (optional)" if a.optional else ""
                    w(f"- `{a.name}`: {kinds[a.kind]['text']}{mark}")
                w("")
            form = {"one": "one argument", "args": "positional arguments", "keywords": "positional arguments and keywords"}
            line = f"Called with {form[fn['form']]}."
            if kw:
                line += " Keywords: " + ", ".join(f"[{k}](#keywords-{k})" for k in fn["keywords"]) + "."
            w(line)
            if "doc" in fn:
                w(f"Doc text: \"{fn['doc']}\".")
            if fn.get("errors"):
                w(f"Errors: {fn['errors']}")
            w("")
    w("## Keywords")
    w("")
    w("Keyword names are read without regard to case or underscores: `pen_size`, `PenSize` and `pensize`")
    w("are one name. Each set lists its names with the kind of value each takes.")
    w("")
    for key, ks in sets.items():
        users = [n for n, f in functions.items() if key in f.get("keywords", [])]
        w(f"<a id=\"keywords-{key}\"></a>")
        w(f"### Keyword set `{key}`")
        w("")
        w(ks["text"])
        w("")
        w(f"Taken by {len(users)} function{'s' if len(users) != 1 else ''}: " + ", ".join(f"`{u}`" for u in users) + ".")
        w("")
        # A name's description is its value's kind, then (after ": ") what it does, when given.
        w("| name | value | what it does |")
        w("|---|---|---|")
        for n, v in ks["names"].items():
            kind, _, does = v.partition(": ")
            w(f"| `{n}` | {kind} | {does} |")
        w("")
    if "colors" in desc:
        out.extend(render_colors(desc, sources))
    w("## Argument kinds")
    w("")
    w("| kind | what to pass | stub type |")
    w("|---|---|---|")
    for k, v in kinds.items():
        # A pipe inside a table cell ends the cell, even inside backticks, unless escaped.
        w(f"| {k} | {v.get('details', v['text'])} | `{v['type'].replace('|', chr(92) + '|')}` |")
    return "\n".join(out) + "\n"


# [SECTION] The stub


def render_stub(desc: dict) -> str:
    kinds, sets, functions = desc["kinds"], desc["keyword_sets"], desc["functions"]
    out = [
        "# Type stub of the _quorlet module. Generated by python/api/apigen.py from",
        "# python/api/functions.toml: do not edit by hand.",
        "from typing import Any, Callable, Sequence",
        "",
        "Color = str | int | Sequence[int] | Sequence[float] | Any",
        "Point = Sequence[int] | Sequence[float]",
        "",
    ]
    for name, fn in sorted(functions.items()):
        args = parse_args(fn.get("args", ""))
        own = []
        for k in fn.get("keywords", []):
            if k != "general":
                own += [n for n in sets[k]["names"] if n not in own]
        params = []
        for a in args:
            t = kinds[a.kind]["type"]
            # A positional argument named like one of the keywords takes a trailing underscore in the
            # stub (Python allows no two parameters of one name); it is positional only, so callers
            # never write its name.
            arg = a.name + "_" if a.name in own else a.name
            if a.rest:
                params.append(f"*{arg}: {t}")
            elif a.optional:
                params.append(f"{arg}: {t} = ...")
            else:
                params.append(f"{arg}: {t}")
        if not any(a.rest for a in args) and args:
            params.append("/")
        elif any(a.rest for a in args) and any(not a.rest for a in args):
            # Arguments before *rest are positional only too.
            i = next(i for i, a in enumerate(args) if a.rest)
            params.insert(i, "/")
        if fn["form"] == "keywords":
            if own:
                if not any(a.rest for a in args):
                    params.append("*")
                params += [f"{n}: Any = ..." for n in own]
            if "general" in fn["keywords"]:
                params.append("**keywords: Any")
        doc = fn["text"].replace("\\", "\\\\").replace('"""', "'''")
        result = kinds[fn["returns"]]
        out.append(f"def {name}({', '.join(params)}) -> {result.get('result', result['type'])}:")
        out.append(f'    """{doc}"""')
        out.append("")
    return "\n".join(out).rstrip("\n") + "\n"


def outputs(desc: dict, sources: dict[str, str] | None = None) -> dict[Path, str]:
    return {REFERENCE: render_reference(desc, sources), STUB: render_stub(desc)}


def _shown(path: Path) -> str:
    return str(path.relative_to(ROOT)) if path.is_relative_to(ROOT) else str(path)


def main(argv: list[str]) -> int:
    if argv not in (["--write"], ["--check"]):
        print(__doc__, file=sys.stderr)
        return 2
    stale = []
    for path, text in outputs(load()).items():
        current = path.read_text() if path.exists() else None
        if current != text:
            if argv == ["--write"]:
                path.parent.mkdir(parents=True, exist_ok=True)
                path.write_text(text)
                print(f"wrote {_shown(path)}")
            else:
                stale.append(_shown(path))
    if stale:
        print("not current (run python3 python/api/apigen.py --write): " + ", ".join(stale), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
