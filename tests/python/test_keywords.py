"""The keyword name tables: counts, lookups by Python name, synonyms and misses."""

import pytest

import quortest

FLAG, INTEGER, NUMBER, FONT, TEXT, COLOR = 10, 3, 4, 0, 9, 1


@pytest.fixture(scope="module")
def b():
    return quortest.binding()


def test_table_sizes(b):
    assert b.keyword_count(0) == 141
    assert b.keyword_count(1) == 35


@pytest.mark.parametrize(
    "name, expected",
    [
        ("xoffset", (5, "offsetx", INTEGER)),
        ("offsetx", (5, "offsetx", INTEGER)),
        ("x_offset", (5, "offsetx", INTEGER)),
        ("XOffset", (5, "offsetx", INTEGER)),
        ("interact", (16, "interact", INTEGER)),
        ("cancelok", (72, "cancelok", FLAG)),
        ("CancelOk", (72, "cancelok", FLAG)),
        ("pengradientanglerad", (112, "pengradientanglerad", NUMBER)),
        ("pengradientangle", (110, "pengradientangle", NUMBER)),
        ("wantreturn", (23, "wantreturn", FLAG)),
        ("PenSize", (84, "pensize", NUMBER)),
        ("pen_size", (84, "pensize", NUMBER)),
        ("Pen_Size", (84, "pensize", NUMBER)),
        ("reverse", (50, "Reversed", FLAG)),
        ("hide", (76, "hidden", FLAG)),
        ("resize", (74, "size", 14)),
        ("peek", (116, "peek", FLAG)),
        ("labelcolor", (14, "labelcolor", COLOR)),
    ],
)
def test_keyword_lookup(b, name, expected):
    assert b.keyword(name.encode(), 0) == expected


@pytest.mark.parametrize(
    "name, expected",
    [
        ("angle", (12, "angle", NUMBER)),
        ("angledeg", (12, "angledeg", NUMBER)),
        ("anglerad", (13, "anglerad", NUMBER)),
        ("labelfont", (14, "labelfont", FONT)),
        ("font", (14, "font", FONT)),
        ("just", (17, "just", TEXT)),
        ("Line_Color", (1, "linecolor", COLOR)),
    ],
)
def test_vector_keyword_lookup(b, name, expected):
    assert b.keyword(name.encode(), 1) == expected


@pytest.mark.parametrize("name", ["colour", "sizes", "siz", "", "pen size", "'pensize'"])
@pytest.mark.parametrize("vector", [0, 1])
def test_misses(b, name, vector):
    assert b.keyword(name.encode(), vector) is None


def test_quoted_stretches_are_kept_as_written(b):
    # Underscores and capitals inside quotes are not normalised, so such a name finds nothing.
    assert b.keyword(b"'Pen_Size'", 0) is None
