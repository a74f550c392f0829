"""Number, point, rectangle and text converters. None of them may leave a Python error pending: the
test entry point raises any error left behind, so a leak fails these tests."""

import math
import sys

import numpy as np
import pytest

import quortest


@pytest.fixture(scope="module")
def conv():
    b = quortest.binding()
    return b.conv


class Custom:
    pass


F01 = float(np.float32(0.1))


@pytest.mark.parametrize(
    "value, expected",
    [(True, 1), (False, 0), (2.9, 2), (-2.9, -2), (7, 7), (-(2**31), -(2**31)), (2**31 - 1, 2**31 - 1),
     # An int the 32-bit reading cannot hold is the -1 that reading gives, not the default.
     (2**31, -1), (-(2**31) - 1, -1), (2**64, -1), ("5", -99), (None, -99), (float("nan"), 0),
     (1e20, 2**31 - 1), (-1e20, -(2**31)),
     # Either side of the largest int held in one internal digit, which is read by a shorter path.
     (0, 0), (-1, -1), (2**30 - 1, 2**30 - 1), (2**30, 2**30), (-(2**30) + 1, -(2**30) + 1), (-(2**30), -(2**30))],
)
def test_int(conv, value, expected):
    assert conv("int", value, -99) == expected


@pytest.mark.parametrize("value, expected", [(1.5, 1.5), (3, 3.0), (True, 1.0), ("x", -99.5), (None, -99.5), (10**400, -99.5)])
def test_double(conv, value, expected):
    assert conv("double", value) == expected


@pytest.mark.parametrize("value, expected", [(0.1, F01), (3, 3.0), ("x", None), (None, None), (10**400, None)])
def test_float_opt(conv, value, expected):
    assert conv("floatopt", value) == expected


@pytest.mark.parametrize(
    "value, expected",
    [(3, (True, None, 3)), (0.1, (True, F01, None)), ("3", (False, None, None)), (None, (False, None, None)),
     (2**40, (True, None, -1)), (True, (True, None, 1))],
)
def test_number(conv, value, expected):
    assert conv("number", value) == expected


def test_number_of_a_numpy_integer_sample():
    # Process-wide state that only the first call sets: its own process.
    from quortest import run_python

    out = run_python(
        """
        import sys
        import numpy as np
        import quortest
        b = quortest.binding()
        value = np.int32(5)
        print(b.conv("number", value))
        b.conv("sample", np.int32(0))
        print(b.conv("number", value))
        before = sys.getrefcount(value)
        b.conv("callable", int)
        print(b.conv("number", value), sys.getrefcount(value) == before)
        def boom(v):
            raise ValueError("no")
        b.conv("callable", boom)
        print(b.conv("number", value))
        b.conv("callable", lambda v: "text")
        print(b.conv("number", value))
        print(b.conv("number", np.int64(5)))
        """
    )
    assert out.returncode == 0, out.stderr
    assert out.stdout.splitlines() == [
        "(False, None, None)",  # a numpy scalar is no int before a sample is registered
        "(False, None, None)",  # a sample but no callable
        "(True, None, 5) True",
        "(False, None, None)",  # the callable's error is cleared
        "(False, None, None)",
        "(False, None, None)",  # another numpy type
    ]


@pytest.mark.parametrize(
    "value, expected",
    [("", b""), ("héllo", "héllo".encode()), (5, None), (None, None), ("\ud800", None)],
)
def test_string(conv, value, expected):
    assert conv("string", value) == expected


@pytest.mark.parametrize(
    "value, expected",
    [
        ([3, 4], (True, None, (3, 4))),
        ((3, 4.5), (True, (3.0, 4.5), None)),
        ((0.1, 2), (True, (F01, 2.0), None)),
        ([3, "x"], (False, None, None)),
        ([3], (False, None, None)),
        ([2**40, 1], (True, None, (-1, 1))),
        (np.array([5, 6]), (True, None, (5, 6))),
        (np.array([5, 6], dtype=np.int32), (True, None, (5, 6))),
        (np.array([5, 6], dtype=np.uint64), (True, None, (5, 6))),
        # 64-bit elements give their low 32 bits.
        (np.array([2**40 + 5, 6]), (True, None, (5, 6))),
        (np.array([2**32 - 1, 2**64 - 2], dtype=np.uint64), (True, None, (-1, -2))),
        (np.array([-(2**33) + 7, 6], dtype=np.longlong), (True, None, (7, 6))),
        (np.array([1.5, 2.5]), (True, (1.5, 2.5), None)),
        (np.array([1.5, 2.5], dtype=np.float32), (True, (1.5, 2.5), None)),
        (np.array([[1, 2], [3, 4]]), (False, None, None)),
        (np.array([1], dtype=np.int64), (False, None, None)),
        (np.array([1, 2], dtype=np.int16), (False, None, None)),
        (np.arange(10)[::3], (True, None, (0, 3))),
        ("12", (False, None, None)),
    ],
    ids=lambda v: repr(v)[:30],
)
def test_pair(conv, value, expected):
    assert conv("pair", value) == expected


@pytest.mark.parametrize(
    "value, expected",
    [
        ([1, "x"], (1.0, 0.0)),
        ((0.1, 2), (F01, 2.0)),
        ([1], None),
        (None, None),
        ("ab", None),
        # 8- and 16-bit elements are read unsigned, whatever their sign.
        (np.array([-1, 2], dtype=np.int8), (255.0, 2.0)),
        (np.array([-128, -2], dtype=np.int8), (128.0, 254.0)),
        (np.array([-1, 2], dtype=np.int16), (65535.0, 2.0)),
        (np.array([65535, 2], dtype=np.uint16), (65535.0, 2.0)),
        (np.array([255, 2], dtype=np.uint8), (255.0, 2.0)),
        (np.array([7, 8]), (7.0, 8.0)),
        (np.array([7, 8], dtype=np.int32), (7.0, 8.0)),
        # The default 64-bit integers are read as 32-bit values: their low 32 bits.
        (np.array([2**40 + 7, -1]), (7.0, -1.0)),
        (np.array([2**32 + 2**31, 8], dtype=np.uint64), (-(2.0**31), 8.0)),
        (np.array([[1, 2], [3, 4]], dtype=np.int32), (1.0, 3.0)),
        (np.array([1.25, 2.5]), (1.25, 2.5)),
        (np.array([7, 8], dtype=np.longlong), None),
        (np.array([7, 8], dtype=np.ulonglong), None),
        (np.array([7, 8], dtype=np.float16), None),
        (np.array([7], dtype=np.int32), None),
        # Two rows and not one element: nothing to read past the array's end.
        (np.zeros((2, 0)), None),
        (np.zeros((2, 0), dtype=np.int32), None),
        (np.zeros((3, 2, 0), dtype=np.float32), None),
    ],
    ids=lambda v: repr(v)[:30],
)
def test_pointf(conv, value, expected):
    assert conv("pointf", value) == expected


@pytest.mark.parametrize(
    "value, expected",
    [((1.5, 2), (0, 2)), ([3, 4, 5], (3, 4)), ([1], None), (np.array([1, 2]), None), (None, None), ((2**40, 1), (-1, 1))],
    ids=lambda v: repr(v)[:30],
)
def test_point(conv, value, expected):
    assert conv("point", value) == expected


@pytest.mark.parametrize(
    "value, expected",
    [([1, 2, 3, 4.0], None), ((1, 2, 3, 4, 5), (1, 2, 3, 4)), ([1, 2, 3], None), ([1, 2, 3, 2**40], (1, 2, 3, -1)),
     ("abcd", None)],
)
def test_int_rect(conv, value, expected):
    assert conv("intrect", value) == expected


@pytest.mark.parametrize(
    "value, expected",
    [
        ([1.9, 2, 3, 4], (1, 2, 3, 4, 0, False)),
        ((1, 2, 3, 4, 7.5), (1, 2, 3, 4, 7, True)),
        ((1, 2, 3, 4, "x"), (1, 2, 3, 4, 0, False)),
        ("abcd", None),
        ([1, 2, "x", 4], None),
        ([1, 2, 3], None),
        ([float("nan"), 2, 3, 4], (0, 2, 3, 4, 0, False)),
        ([2**40, 2, 3, 4, -(2**40)], (-1, 2, 3, 4, -1, True)),
    ],
)
def test_rect(conv, value, expected):
    assert conv("rect", value) == expected


@pytest.fixture(scope="module")
def far_apart():
    """Two bytes 4 GiB + 8 apart in one lazily allocated block (only two pages are touched)."""
    step = 2**32 + 8
    try:
        block = np.zeros(step + 16, dtype=np.uint8)
    except MemoryError:
        pytest.skip("no 4 GiB of address space for the block")
    block[0], block[step] = 3, 9
    return block, step


def test_strides_are_used_whole(conv, far_apart):
    block, step = far_apart
    view = np.lib.stride_tricks.as_strided(block, shape=(2,), strides=(step,))
    # Cut to 32 bits, the step would be 8 and the second value 0.
    assert conv("pointf", view) == (3.0, 9.0)
