"""Bitmaps from numpy arrays: the layout analysis and the copy into blue-green-red rows.

The test entry point answers (layout, width, height, row stride, valid, error, padded, from array,
pixels), pixels being the copied rows as red-green-blue bytes without padding."""

import numpy as np
import pytest

import quortest


@pytest.fixture(scope="module")
def bitmap():
    b = quortest.binding()

    def analyse(value, allow_unpadded=True, normalized=False):
        layout, w, h, stride, valid, error, padded, from_array, pixels = b.bitmap(value, int(allow_unpadded), int(normalized))
        return dict(layout=layout, size=(w, h), stride=stride, valid=valid, error=error, padded=padded,
                    from_array=from_array, pixels=pixels)

    return analyse


def rgb(h, w, seed=1, dtype=np.uint8, top=256):
    return np.random.default_rng(seed).integers(0, top, size=(h, w, 3)).astype(dtype)


def rows(a):
    """The expected copy of a (h, w, 3) image of byte values."""
    return np.ascontiguousarray(a.astype(np.uint8)).tobytes()


@pytest.mark.parametrize(
    "make, layout",
    [
        (lambda: np.zeros((4, 6)), 1),
        (lambda: np.zeros((4, 6), dtype=np.uint8), 2),
        (lambda: np.zeros((4, 6), dtype=np.int8), 2),
        (lambda: np.zeros((4, 6), dtype=np.int32), 3),
        (lambda: np.zeros((4, 6), dtype=np.int64), 3),
        (lambda: np.zeros((4, 6), dtype=np.float16), 4),
        (lambda: np.zeros((4, 8, 3), dtype=np.uint8), 5),
        (lambda: np.zeros((4, 6, 3), dtype=np.int32), 6),
        (lambda: np.zeros((4, 6, 3), dtype=np.int64), 6),
        (lambda: np.zeros((4, 6, 3)), 7),
        (lambda: np.zeros((4, 6, 3), dtype=np.float32), 8),
        (lambda: np.zeros((3, 4, 6)), 9),
        (lambda: np.zeros((3, 6, 3)), 9),
    ],
    ids=["f64", "u8", "i8", "i32", "long", "half", "rgb24", "rgb-i32", "rgb-long", "rgb-f64", "rgb-f32",
         "planes", "planes-3x3"],
)
def test_layouts(bitmap, make, layout):
    r = bitmap(make())
    assert (r["layout"], r["valid"], r["error"], r["from_array"]) == (layout, True, False, True)


@pytest.mark.parametrize(
    "make, valid, error",
    [
        (lambda: np.zeros((4, 6), dtype=np.float32), False, False),
        (lambda: np.zeros((4, 6), dtype=np.int16), False, False),
        (lambda: np.zeros((4, 6, 3), dtype=np.int16), False, True),
        (lambda: np.zeros((4, 6, 4), dtype=np.uint8), False, True),
        (lambda: np.zeros((4, 6))[::-1], False, False),
        (lambda: np.zeros((4, 6, 3), dtype=np.uint8)[::-1], False, True),
        (lambda: np.zeros((0, 6, 3), dtype=np.uint8), False, True),
        (lambda: np.zeros((4, 0)), False, False),  # zero strides: no layout matches
        (lambda: "not an array", False, False),
        (lambda: None, False, False),
        (lambda: np.zeros(6), False, False),
    ],
    ids=["2d-f32", "2d-i16", "3d-i16", "rgba-wide", "flipped-f64", "flipped-rgb24", "no-rows",
         "no-columns", "text", "none", "1d"],
)
def test_refused_or_unrecognised(bitmap, make, valid, error):
    r = bitmap(make())
    assert (r["valid"], r["error"]) == (valid, error)
    if not valid:
        assert r["pixels"] is None


# Four bytes a pixel: taken as 24-bit rows only where a row has exactly the padded 24-bit length,
# which happens for widths 1 to 3; the row's first 3 * w bytes are then its pixels.
@pytest.mark.parametrize("w, taken", [(1, True), (2, True), (3, True), (4, False), (5, False), (8, False)])
def test_four_bytes_a_pixel_taken_only_where_rows_have_the_padded_length(bitmap, w, taken):
    a = np.random.default_rng(w).integers(0, 256, size=(6, w, 4)).astype(np.uint8)
    r = bitmap(a)
    assert (r["valid"], r["error"]) == (taken, not taken)
    if taken:
        assert (r["layout"], r["size"], r["stride"], r["padded"]) == (5, (w, 6), 4 * w, True)
        assert r["pixels"] == b"".join(row.tobytes()[:3 * w] for row in a)


@pytest.mark.parametrize("make", [
    # a row of one-byte pixels one byte apart: three bytes from its start would leave the row
    lambda: np.lib.stride_tricks.as_strided(np.zeros(64, np.uint8), (4, 4, 1), (12, 1, 1)),
    lambda: np.lib.stride_tricks.as_strided(np.zeros(32, np.uint8), (4, 2, 1), (8, 1, 1)),
    lambda: np.zeros((4, 4, 3), np.uint8)[:, :, :2],
])
def test_rows_whose_pixels_would_be_read_past_the_row_are_refused(bitmap, make):
    r = bitmap(make())
    assert (r["valid"], r["error"]) == (False, True)


def test_rgb24_padded_and_unpadded(bitmap):
    padded = bitmap(np.zeros((2, 8, 3), dtype=np.uint8))
    assert (padded["padded"], padded["stride"]) == (True, 24)
    unpadded = bitmap(np.zeros((2, 5, 3), dtype=np.uint8))
    assert (unpadded["valid"], unpadded["padded"], unpadded["stride"]) == (True, False, 15)
    assert bitmap(np.zeros((2, 5, 3), dtype=np.uint8), allow_unpadded=False)["error"]


# Widths on both sides of a multiple of four: the copy takes pixels four at a time, then the rest.
@pytest.mark.parametrize("h, w", [(3, 5), (4, 8), (1, 1), (7, 3), (2, 4), (3, 13), (2, 1921)])
def test_rgb24_copies_red_green_blue(bitmap, h, w):
    a = rgb(h, w)
    assert bitmap(a)["pixels"] == rows(a)


@pytest.mark.parametrize(
    "dtype", [np.int32, np.int64, np.uint32, np.uint64], ids=["int32", "int64", "uint32", "uint64"]
)
def test_integer_rgb_takes_the_low_byte_at_the_real_element_size(bitmap, dtype):
    a = rgb(3, 4, dtype=dtype) + dtype(512)
    assert bitmap(a)["pixels"] == rows(a % 256)


@pytest.mark.parametrize("dtype", [np.int32, np.int64])
def test_integer_grey(bitmap, dtype):
    a = np.array([[0, 255, 256, 300]], dtype=dtype)
    assert bitmap(a)["pixels"] == bytes(v for x in (0, 255, 0, 44) for v in (x, x, x))


@pytest.mark.parametrize(
    "make", [lambda a: a.astype(np.float64), lambda a: a.astype(np.float32)], ids=["f64", "f32"]
)
def test_float_rgb(bitmap, make):
    a = rgb(4, 5)  # three rows of float64 would read as three planes
    assert bitmap(make(a))["pixels"] == rows(a)


def test_split_planes(bitmap):
    a = rgb(3, 4)
    planes = np.ascontiguousarray(np.moveaxis(a.astype(np.float64), 2, 0))
    assert bitmap(planes)["pixels"] == rows(a)


@pytest.mark.parametrize(
    "value, normalized, byte",
    [(300.0, False, 44), (-1.0, False, 255), (1.0, True, 255), (0.5, True, 127), (0.999, True, 254),
     (float("nan"), False, 0), (float("inf"), False, 0), (-float("inf"), True, 0), (1e300, False, 0),
     (2.0**31, False, 0), (2.0**31 - 1, False, 255)],
)
def test_float_conversion(bitmap, value, normalized, byte):
    r = bitmap(np.full((1, 2), value), normalized=normalized)
    assert r["pixels"] == bytes([byte] * 6)


@pytest.mark.parametrize("w", [1, 4, 5, 7])
def test_half_float_converts_every_pixel(bitmap, w):
    a = np.arange(w * 2, dtype=np.float16).reshape(2, w)
    assert bitmap(a)["pixels"] == bytes(int(v) for v in a.ravel() for _ in range(3))


def test_grey_bytes_and_odd_row_strides(bitmap):
    base = np.arange(5 * 9, dtype=np.uint8).reshape(5, 9)
    view = base[:, 1:8]  # rows 9 bytes apart, 7 wide
    assert bitmap(view)["pixels"] == bytes(v for x in view.ravel() for v in (x, x, x))


def test_float_view_with_a_row_stride_that_is_no_multiple_of_the_element(bitmap):
    raw = np.zeros(3 * 41 + 8, dtype=np.uint8)
    a = np.ndarray((3, 5), dtype=np.float64, buffer=raw, strides=(41, 8))
    a[...] = np.arange(15).reshape(3, 5)
    assert bitmap(a)["pixels"] == bytes(int(v) for v in a.ravel() for _ in range(3))


@pytest.mark.parametrize(
    "make",
    [
        lambda: np.zeros((4, 6, 3), dtype=np.uint8)[:, :, 2:3],
        lambda: np.zeros((4, 6, 3), dtype=np.uint8)[:, :, 1:],
        lambda: np.zeros((4, 6, 3))[:, :, 2:3],
        lambda: np.zeros((4, 6, 3), dtype=np.int32)[:, :, 1:],
        lambda: np.zeros((4, 6, 3), dtype=np.float32)[:, :, 2:],
    ],
    ids=["rgb24-one", "rgb24-two", "f64-one", "i32-two", "f32-one"],
)
def test_sliced_views_short_of_three_values_are_refused(bitmap, make):
    # Reading three values a pixel here would run past the array's memory.
    r = bitmap(make())
    assert not r["valid"]
    assert r["pixels"] is None


def test_sliced_views_with_three_values_are_copied(bitmap):
    a = rgb(4, 6)
    view = np.pad(a, ((0, 0), (0, 0), (0, 1)))[:, :, :3]
    assert bitmap(view.astype(np.float64))["pixels"] == rows(a)


class Holder:
    def __init__(self, bitmap_id):
        self._Bitmap__id = bitmap_id


def test_registered_bitmap_is_used_as_it_is(bitmap):
    r = bitmap(Holder(quortest.binding().register_bitmap(5, 3)))
    assert (r["layout"], r["size"], r["stride"], r["valid"], r["padded"], r["from_array"]) == (
        5, (5, 3), 16, True, True, False)
    assert r["pixels"] is None  # handed back, not copied


def test_registered_bitmap_without_pixels_is_not_valid(bitmap):
    r = bitmap(Holder(quortest.binding().register_bitmap(0, 0)))
    assert (r["layout"], r["valid"], r["error"]) == (0, False, False)


def test_bitmap_id_of_another_kind_falls_through_to_the_array_analysis(bitmap):
    window = quortest.binding().register(0, 120)
    assert bitmap(Holder(window))["layout"] == 0


def test_object_with_an_unregistered_bitmap_id_falls_through(bitmap):
    class Holder:
        _Bitmap__id = 10**6

    r = bitmap(Holder())
    assert (r["layout"], r["valid"], r["error"]) == (0, False, False)


def test_row_strides_past_two_gibibytes_are_used_whole(bitmap):
    step = 2**31 + 4
    try:
        block = np.zeros(step + 8, dtype=np.uint8)
    except MemoryError:
        pytest.skip("no 2 GiB of address space for the block")
    block[:4] = [1, 2, 3, 4]
    block[step:step + 4] = [5, 6, 7, 8]
    view = np.lib.stride_tricks.as_strided(block, shape=(2, 4), strides=(step, 1))
    assert bitmap(view)["pixels"] == bytes(v for x in range(1, 9) for v in (x, x, x))
