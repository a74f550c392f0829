"""The built module leaves no dirty upper vector state behind its 256-bit and 512-bit code.

The loops chosen at run time for the wider vector registers write the upper halves of ymm/zmm
registers. Leaving a function, calling another or jumping into one with those halves dirty makes
every later legacy-encoded SSE instruction pay a penalty on some processors (and on others costs
nothing, so no timing on the test machine shows it). The check reads the module's own machine code
instead: in every function that touches a ymm or zmm register, no path reaches a return, a call or
a jump out of the function after such an instruction without a vzeroupper (or vzeroall) between.
The paths are followed through the function's jumps (its split-off cold part included); an indirect
jump counts as leaving, and a call's callee is taken to return with the state clear.

It reads the module the tests import, the normal build's (GCC, optimised). The sanitizer build's module
is clang's, which the Python tests do not load; it passes the same check. An unoptimised build does
not: there the compiler calls the standard library's small helpers from the wide loops."""

import functools
import glob
import importlib.util
import os
import platform
import re
import shutil
import subprocess

import pytest

pytestmark = pytest.mark.skipif(platform.machine() not in ("x86_64", "AMD64"),
                                reason="the ymm/zmm registers are x86-64's")

SYMBOL = re.compile(r"^([0-9a-f]+) <(.+)>:$")
INSTRUCTION = re.compile(r"^\s*([0-9a-f]+):\s+(.*)$")
TARGET = re.compile(r"^([0-9a-f]+) <")
WIDE = re.compile(r"%[yz]mm\d")
# Prefixes objdump writes before a mnemonic.
PREFIXES = {"rep", "repz", "repe", "repnz", "repne", "lock", "bnd", "notrack", "data16", "cs", "ds", "es", "ss",
            "addr32", "rex", "rex.w", "{vex}", "{evex}"}


def parse(text):
    """{unit name: [(address, mnemonic, operands)]} of the functions that touch ymm/zmm registers,
    a function's cold part counted with it."""
    functions, name = {}, None
    for line in text.splitlines():
        m = SYMBOL.match(line)
        if m:
            name = m.group(2).split("@")[0]
            functions.setdefault(name, [])
            continue
        m = INSTRUCTION.match(line)
        if not m or name is None:
            continue
        words = m.group(2).split()
        while words and (words[0] in PREFIXES or words[0].startswith("rex")):
            words.pop(0)
        if not words or words[0] == "(bad)":
            continue
        functions[name].append((int(m.group(1), 16), words[0], " ".join(words[1:])))
    units = {}
    for name, code in functions.items():
        units.setdefault(re.sub(r"\.cold(\.\d+)?$", "", name), []).extend(code)
    return {name: sorted(code) for name, code in units.items()
            if any(WIDE.search(operands) for _, _, operands in code)}


def leaks(code):
    """[(address, instruction)] where the unit leaves, calls or jumps out with dirty upper state."""
    at = {address: i for i, (address, _, _) in enumerate(code)}
    # dirty[i]: whether some path reaches instruction i with dirty upper state.
    dirty = [False] * len(code)
    found = {}

    def leaving(i, state):
        if state:
            address, mnemonic, operands = code[i]
            found[address] = f"{mnemonic} {operands}".strip()

    changed = True
    while changed:
        changed = False
        for i, (address, mnemonic, operands) in enumerate(code):
            state = dirty[i]
            if mnemonic in ("vzeroupper", "vzeroall"):
                state = False
            elif WIDE.search(operands):
                state = True
            successors = []
            if mnemonic.startswith("ret") or mnemonic in ("ud2", "hlt"):
                if mnemonic.startswith("ret"):
                    leaving(i, state)
            elif mnemonic.startswith("call"):
                leaving(i, state)
                successors.append((i + 1, False))
            elif mnemonic.startswith("j"):
                target = TARGET.match(operands)
                inside = target and int(target.group(1), 16) in at
                if inside:
                    successors.append((at[int(target.group(1), 16)], state))
                else:
                    leaving(i, state)
                if not mnemonic.startswith("jmp"):
                    successors.append((i + 1, state))
            else:
                successors.append((i + 1, state))
            for j, s in successors:
                if j < len(code) and s and not dirty[j]:
                    dirty[j] = True
                    changed = True
    return sorted(found.items())


def shared_objects():
    """The module and the shared objects built beside it (the platform layer's library)."""
    module = importlib.util.find_spec("_quorlet")
    if not module or not module.origin:
        return []
    return sorted(glob.glob(os.path.join(os.path.dirname(module.origin), "*.so")))


@functools.lru_cache(maxsize=None)
def wide_functions(path):
    objdump = shutil.which("objdump")
    assert objdump, "objdump (Debian package binutils, installed by scripts/bootstrap.sh) is needed"
    return parse(subprocess.run([objdump, "-d", "--no-show-raw-insn", path], capture_output=True, text=True,
                                check=True).stdout)


@pytest.mark.parametrize("path", shared_objects(), ids=os.path.basename)
def test_no_wide_code_leaves_dirty_upper_state(path):
    faults = {name: found for name, code in wide_functions(path).items() for found in [leaks(code)] if found}
    report = "\n".join(f"{name}:\n" + "\n".join(f"  {address:x}: {insn}" for address, insn in found)
                       for name, found in sorted(faults.items()))
    assert not faults, "wide vector code leaves with dirty upper state (needs vzeroupper):\n" + report


def test_the_module_has_wide_code_to_check():
    """The check above reads the build's module: one without any 256-bit code was not made from
    these sources (or the disassembly is not read as it should be)."""
    module = [p for p in shared_objects() if os.path.basename(p).startswith("_quorlet.")]
    assert module, "the module is not on the path"
    assert wide_functions(module[0])


# The reading of the disassembly itself, on hand-written functions: (what, code, the leaks found).
CASES = [
    ("return after a clear", ["vmovdqu %ymm0,(%rdi)", "vzeroupper", "ret"], []),
    ("return without one", ["vmovdqu %ymm0,(%rdi)", "ret"], [2]),
    ("tail jump out", ["vpshufb %ymm1,%ymm0,%ymm0", "jmp    f00 <other>"], [2]),
    ("call after wide work", ["vmovdqu %ymm0,(%rdi)", "call   f00 <other>", "vzeroupper", "ret"], [2]),
    ("128-bit work only", ["vmovdqu %xmm0,(%rdi)", "call   f00 <other>", "ret"], []),
    ("clear on one path only", ["vmovdqu %ymm0,(%rdi)", "je     5 <f+0x5>", "vzeroupper", "ret", "ret"], [5]),
    ("clean path laid out after a dirty one",
     ["je     4 <f+0x3>", "vmovdqu %ymm0,(%rdi)", "jmp    6 <f+0x5>", "xor    %eax,%eax", "ret", "vzeroupper", "ret"],
     []),
    ("jump into the cold part", ["vmovdqu %ymm0,(%rdi)", "jne    100 <f.cold>", "vzeroupper", "ret"], []),
    ("loop back into wide work", ["vmovdqu %ymm0,(%rdi)", "jne    1 <f+0x1>", "vzeroall", "ret"], []),
]


@pytest.mark.parametrize("what,lines,expected", CASES, ids=[c[0] for c in CASES])
def test_reading_of_the_disassembly(what, lines, expected):
    text = "0000000000000001 <f>:\n" + "".join(f"   {i + 1:x}:\t{line}\n" for i, line in enumerate(lines))
    # A cold part that clears the state and returns.
    text += "0000000000000100 <f.cold>:\n 100:\tvzeroupper\n 101:\tret\n"
    units = parse(text)
    found = [address for address, _ in leaks(units["f"])] if "f" in units else []
    assert found == expected
