"""The object registry: ids, kinds and lookups, through the binding's test entry points."""

import pytest

import quortest
from quortest import run_python

WINDOW, BUTTON, COMBOBOX, BITMAP = 0, 3, 4, 9


@pytest.fixture(scope="module")
def b():
    return quortest.binding()


# Tokens name stand-in objects; each test takes its own so that registrations never meet.
_next_token = iter(range(1, 250))


def token():
    return next(_next_token)


def test_ids_count_up_from_one_in_a_fresh_process():
    out = run_python(
        """
        import quortest
        b = quortest.binding()
        print(b.register(0, 1), b.register(3, 2), b.register(0, 1), b.register(9, 3))
        """
    )
    assert out.returncode == 0, out.stderr
    assert out.stdout.split() == ["1", "2", "1", "3"]


def test_same_object_same_kind_keeps_its_id(b):
    t = token()
    assert b.register(WINDOW, t) == b.register(WINDOW, t)


def test_an_object_keeps_its_first_id_and_kind(b):
    # An object is matched by its address alone: registered again under another kind, it answers
    # the id it has, which still names the first kind.
    t = token()
    window_id = b.register(WINDOW, t)
    assert b.register(BUTTON, t) == window_id
    assert b.lookup(window_id, WINDOW, 1) == t
    with pytest.raises(IndexError) as caught:
        b.lookup(window_id, BUTTON, 1)
    assert str(caught.value) == bad_text("Button")


def bad_text(kind_name):
    return f"TestLookup() --> Bad Control Type.  Should be a {kind_name}, but is something else."


@pytest.mark.parametrize(
    "make_id",
    [lambda i: 0, lambda i: -1, lambda i: float(i), lambda i: None, lambda i: str(i), lambda i: 2**32 + i,
     lambda i: i - 2**32, lambda i: 2**70, lambda i: 10**6],
    ids=["zero", "negative", "float", "none", "text", "wraps-up", "wraps-down", "huge", "unknown"],
)
def test_bad_ids_raise_index_error(b, make_id):
    real = b.register(WINDOW, token())
    with pytest.raises(IndexError) as caught:
        b.lookup(make_id(real), WINDOW, 1)
    assert str(caught.value) == bad_text("Window")


def test_bool_counts_as_an_integer_id(b):
    # True is the integer 1: it finds whatever id 1 names, if that is of the expected kind.
    with pytest.raises(IndexError):
        b.lookup(True, 99, 1)


def test_other_kind_names_the_expected_kind(b):
    button = b.register(BUTTON, token())
    with pytest.raises(IndexError) as caught:
        b.lookup(button, COMBOBOX, 1)
    assert str(caught.value) == bad_text("<<Unknown>>")


def test_lookup_without_a_slot_fails_silently(b):
    assert b.lookup(2**40, WINDOW, 0) == -1
    assert b.lookup("x", WINDOW, 0) == -1


def test_null_object_records():
    # In a fresh process: a null registration matches any earlier null record of the process, which
    # other tests' failed creations leave behind.
    out = run_python(
        f"""
        import quortest
        b = quortest.binding()
        failed = b.register({BITMAP}, -1)
        try:
            b.lookup(failed, {BITMAP}, 1)
            print("found")
        except MemoryError as e:
            print("MemoryError:", e)
        print(b.register({BITMAP}, -1) == failed)  # a second failed creation: the same id
        print(b.register({BUTTON}, -1) == failed)  # of any kind: the record keeps its first kind
        real = b.register({BITMAP}, 7)
        print(real != failed)
        try:
            b.lookup(failed, {BITMAP}, 1)  # the record was taken over by the real object
            print("found")
        except IndexError:
            print("IndexError")
        """
    )
    assert out.returncode == 0, out.stderr
    assert out.stdout.splitlines() == ["MemoryError: " + bad_text("<<Unknown>>"), "True", "True", "True", "IndexError"]


@pytest.mark.parametrize(
    "kind, name",
    [(0, "Window"), (1, "ImageView"), (2, "BeforeAfterImage"), (3, "Button"), (6, "ButtonGroup"),
     (7, "TextWidget"), (8, "Slider"), (16, "WindowMouseRegion"), (4, "<<Unknown>>"), (9, "<<Unknown>>"),
     (17, "<<Unknown>>"), (-1, "<<Unknown>>"), (1000, "<<Unknown>>")],
)
def test_kind_names(b, kind, name):
    assert b.kind_name(kind).decode() == name


def test_named_kinds_in_a_fresh_process():
    out = run_python(
        """
        import quortest
        b = quortest.binding()
        first = b.add_kind(b"")
        second = b.add_kind(b"Gadget")
        third = b.add_kind(b"Gadget")
        print(first, second, third, b.kind_name(first).decode(), b.kind_name(second).decode())
        """
    )
    assert out.returncode == 0, out.stderr
    assert out.stdout.split() == ["18", "19", "20", "<<Undefined>>", "Gadget"]


def test_kind_names_stay_valid_as_the_list_grows(b):
    kind = b.add_kind(b"Sprocket")
    names = [b.kind_name(kind)]
    for k in range(200):
        b.add_kind(f"kind{k}".encode())
    names.append(b.kind_name(kind))
    assert names == [b"Sprocket", b"Sprocket"]
