"""The shared package: the block the module publishes for other modules of the process."""

import ctypes
import os
import pathlib
import signal
import struct
import sys

import pytest

import _quorlet
import quortest
from quortest import run_python


@pytest.fixture(scope="module")
def block():
    path = pathlib.Path(f"/dev/shm/quorlet._QuorMap_{os.getpid()}_Map_")
    assert path.exists(), "the module publishes its package at import"
    return path, path.read_bytes()


def test_block_size_version_and_zero_tail(block):
    _, data = block
    assert len(data) == 1384
    assert struct.unpack_from("<ii", data, 0) == (1, 0)
    assert data[1136:] == bytes(248)


def test_application_engine_and_host_are_set(block):
    _, data = block
    quorkit, engine, host = struct.unpack_from("<QQQ", data, 8)
    assert quorkit and engine and host


def test_texts(block):
    _, data = block
    assert data[36:36 + 31] == b"This is a static memory test\n.\x00"
    buffer = struct.unpack_from("<Q", data, 1064)[0]
    assert ctypes.string_at(buffer) == b"This is in spTestMem\n"


def test_only_the_owner_may_read_it(block):
    path, _ = block
    assert path.stat().st_mode & 0o777 == 0o600


def test_published_lookup_behaves_as_the_registry(block):
    _, data = block
    b = quortest.binding()
    window = b.register(0, 77)
    lookup_address = struct.unpack_from("<Q", data, 1080)[0]
    lookup = ctypes.PYFUNCTYPE(ctypes.c_void_p, ctypes.py_object, ctypes.c_int, ctypes.c_void_p)(lookup_address)
    assert lookup(window, 0, None)
    assert lookup(window, 3, None) is None  # another kind, no slot: silent
    assert lookup(10**6, 0, None) is None


def test_debug_record_and_function_slot_are_the_binding_s(block):
    _, data = block
    record, slot = struct.unpack_from("<QQ", data, 1112)
    assert record and slot
    # The record's level follows SetDebug: the label table (10 pointers) comes first.
    level_at = record + 10 * 8
    try:
        _quorlet.SetDebug(2)
        assert ctypes.c_int32.from_address(level_at).value == 5
    finally:
        _quorlet.SetDebug(0)
    assert ctypes.c_int32.from_address(level_at).value == 0


def test_block_is_removed_when_the_process_ends():
    out = run_python("import os, _quorlet; print(os.getpid())")
    assert out.returncode == 0, out.stderr
    assert not pathlib.Path(f"/dev/shm/quorlet._QuorMap_{out.stdout.strip()}_Map_").exists()


def _package_path(pid):
    return pathlib.Path(f"/dev/shm/quorlet._QuorMap_{pid}_Map_")


@pytest.mark.parametrize("end, status", [
    ("os.kill(os.getpid(), signal.SIGTERM)", -signal.SIGTERM),
    ("os.kill(os.getpid(), signal.SIGHUP)", -signal.SIGHUP),
    ("os.kill(os.getpid(), signal.SIGSEGV)", -signal.SIGSEGV),
    ("os.abort()", -signal.SIGABRT),
    ("ctypes.string_at(0)", -signal.SIGSEGV),
    ("import threading; t = threading.Thread(target=os.kill, args=(os.getpid(), signal.SIGTERM)); t.start(); t.join()",
     -signal.SIGTERM),
])
def test_block_is_removed_when_a_signal_ends_the_process(end, status):
    # The signals as a terminal leaves them: a run started under nohup would ignore SIGHUP, and the
    # module leaves an ignored signal ignored.
    out = run_python("import signal; [signal.signal(s, signal.SIG_DFL) for s in (signal.SIGHUP, signal.SIGTERM)]\n"
                     f"import ctypes, os, sys, _quorlet; print(os.getpid(), flush=True); {end}")
    assert out.returncode == status, out.stderr
    assert not _package_path(out.stdout.strip()).exists()


@pytest.mark.parametrize("end", ["os._exit(0)", "os.kill(os.getpid(), signal.SIGKILL)"])
def test_block_left_by_a_process_that_could_not_remove_it_goes_with_the_next_import(end):
    out = run_python(f"import os, signal, _quorlet; print(os.getpid(), flush=True); {end}")
    left = _package_path(out.stdout.strip())
    later = run_python("import _quorlet")
    assert later.returncode == 0, later.stderr
    assert not left.exists(), "nobody holds it: the next process to import the module removes it"


def test_info_callback_shows_its_text_as_data_in_the_information_dialog(block):
    _, data = block
    info_address = struct.unpack_from("<Q", data, 1072)[0]
    assert info_address, "the module sets the info callback before publishing"
    info = ctypes.CFUNCTYPE(None, ctypes.c_char_p)(info_address)
    b = quortest.binding()
    b.answer("Ok")
    info(b"Loaded 100%s of %n the package")  # printf directives stay text
    answered, _, texts = b.answered()
    assert answered and "Ok" in texts, "the information dialog showed and was answered"
