"""Combo box and list box functions: items, selections, counts, moving, the chosen-item flag with and
without peek, and the failures of both families."""

import pytest

import _quorlet as q
from widgets import COMBOBOX, LISTBOX, new_control, control_hwnd, layer


@pytest.fixture(scope="module")
def win():
    return q.NewWindow("Lists", size=(500, 400))


@pytest.fixture
def combo(win):
    return new_control(win, COMBOBOX, 10, 10, 200)


@pytest.fixture
def lbox(win):
    return new_control(win, LISTBOX, 250, 10, 200, 150)


FAMILIES = [("Combobox", COMBOBOX), ("Listbox", LISTBOX)]


def fn(family, name):
    return getattr(q, family + name)


@pytest.mark.parametrize("family, kind", FAMILIES)
def test_items_are_added_split_and_counted(win, family, kind):
    box = new_control(win, kind, 10, 200, 200, 100)
    assert fn(family, "AddItem")(box, "one\ntwo\nthree") is True
    assert fn(family, "GetNumItems")(box) == 3
    assert fn(family, "AddItem")(box, "") is True
    assert fn(family, "AddItem")(box, 5) is True
    assert fn(family, "GetNumItems")(box) == 3


@pytest.mark.parametrize("family, kind", FAMILIES)
def test_set_location_moves_and_refuses_missing_or_bad_coordinates(win, family, kind):
    box = new_control(win, kind, 10, 200, 150, 80)
    assert fn(family, "SetLocation")(box, 20.9, 220) is True
    for args in [(box,), (box, 1), (box, "1", 2), (box, 1, None)]:
        with pytest.raises(AttributeError, match="^X and/or Y values are not integer or float values.$"):
            fn(family, "SetLocation")(*args)


@pytest.mark.parametrize(
    "value, selected",
    [(2.9, 2), (1, 1), (99, 3), ("two", 0), (None, 0), (2**40, 0)],
)
def test_combobox_set_selection_reads_ints_and_truncated_floats_and_limits_the_index(combo, value, selected):
    q.ComboboxAddItem(combo, "a\nb\nc\nd")
    assert q.ComboboxSetSelection(combo, value) is True
    assert q.ComboboxGetSelection(combo) == selected


def test_set_selection_warns_on_a_value_that_is_no_number(combo, capfd):
    q.ComboboxAddItem(combo, "a\nb")
    q.SetDebug(1)  # warnings and above
    try:
        q.ComboboxSetSelection(combo, "two")
    finally:
        q.SetDebug(0)
    assert "Input value is not integer or float.  Setting to 0." in capfd.readouterr().out


def test_combobox_clear_list_empties_it_but_listbox_clear_list_keeps_its_items(combo, lbox):
    q.ComboboxAddItem(combo, "a\nb")
    q.ListboxAddItem(lbox, "a\nb")
    assert q.ComboboxClearList(combo) is True
    assert q.ComboboxGetNumItems(combo) == 0
    assert q.ListboxClearList(lbox) is False
    assert q.ListboxGetNumItems(lbox) == 2


def test_add_item_minimums_differ_between_the_families(combo, lbox):
    with pytest.raises(AttributeError, match=r"^Not Enough Parameters. Quorlet::AddItem\(combobox id,text\).$"):
        q.ComboboxAddItem(combo)
    assert q.ListboxAddItem(lbox) is True
    assert q.ListboxGetNumItems(lbox) == 0


class Peek:
    pass


Peek.__name__ = "__typePeekEvent"


def test_a_chosen_combobox_item_is_seen_once_and_peek_keeps_it(win):
    box = new_control(win, COMBOBOX, 10, 60, 200, text="red\ngreen\nblue")
    assert q.ComboboxItemSelected(box) is False
    lay = layer()
    hwnd = control_hwnd(box, COMBOBOX)
    assert lay.bring_to_top(hwnd) == 1 and lay.wait_idle(10000) == 1
    x, y = lay.origin(hwnd)
    # Open the list with a click on the box, then choose the second line.
    assert lay.click(0, x + 10, y + 8) == 1
    assert lay.wait_idle(10000) == 1
    assert lay.key_down(0x28) == 1 and lay.key_up(0x28) == 1  # down arrow
    assert lay.key_down(0x0D) == 1 and lay.key_up(0x0D) == 1  # Return
    assert lay.wait_idle(10000) == 1
    assert q.ComboboxItemSelected(box, True) is True
    assert q.ComboboxItemSelected(box, Peek()) is True
    assert q.ComboboxItemSelected(box) is True
    assert q.ComboboxItemSelected(box) is False
    assert q.ComboboxGetSelection(box) >= 0


@pytest.mark.parametrize("family", ["Combobox", "Listbox"])
@pytest.mark.parametrize(
    "name, args",
    [("GetSelection", ()), ("GetNumItems", ()), ("ItemSelected", ()), ("SetSelection", (1,)), ("AddItem", ("a",))],
)
def test_an_id_of_another_kind_raises_index_error_naming_no_type(win, family, name, args):
    with pytest.raises(IndexError, match=r"\(\) --> Bad Control Type.  Should be a <<Unknown>>, but is something else.$"):
        fn(family, name)(win, *args)


def test_twenty_arguments_raise_lookup_error(combo):
    with pytest.raises(LookupError, match=r"^GetNumItems\(\) - Parse returned fail. --> Need GetNumItems"):
        q.ComboboxGetNumItems(*([combo] * 20))


def test_a_double_clicked_listbox_line_is_seen_once_and_peek_keeps_it(win):
    box = new_control(win, LISTBOX, 250, 200, 200, 150, text="red\ngreen\nblue")
    assert q.ListboxItemSelected(box) is False
    lay = layer()
    hwnd = control_hwnd(box, LISTBOX)
    assert lay.bring_to_top(hwnd) == 1 and lay.wait_idle(10000) == 1
    x, y = lay.origin(hwnd)
    line = q.ListboxGetNumItems(box)
    assert line == 3
    # Lines are a little under 20 pixels high: the middle of the second line.
    assert lay.double_click(0, x + 20, y + 25) == 1
    assert lay.wait_idle(10000) == 1
    assert q.ListboxItemSelected(box, True) is True
    assert q.ListboxItemSelected(box) is True
    assert q.ListboxItemSelected(box) is False
    assert q.ListboxGetSelection(box) == 1


def test_a_window_of_driven_controls_looks_as_set(tmp_path):
    import quortest
    from quortest import save_png, snapshot_dir
    from widgets import INPUTBOX, TEXTWIDGET
    w = q.NewWindow("Driven controls", size=(420, 260))
    combo = new_control(w, COMBOBOX, 10, 10, 180)
    q.ComboboxAddItem(combo, "first\nsecond\nthird")
    q.ComboboxSetSelection(combo, 1.7)
    lb = new_control(w, LISTBOX, 210, 10, 190, 120)
    q.ListboxAddItem(lb, "alpha\nbeta\ngamma")
    box = new_control(w, INPUTBOX, 10, 60, 180, 24)
    q.InputBoxSetText(box, "42")
    q.InputBoxAddArrowBox(box)
    text = new_control(w, TEXTWIDGET, 10, 150, 300, 30, text="before")
    q.TextWidgetWrite(text, "written from a script")
    lay = layer()
    assert lay.wait_idle(10000) == 1
    picture = lay.window(quortest.binding().window_handle(w), client_only=True)
    save_png(picture, snapshot_dir(tmp_path) / "driven_controls.png")
    assert q.ComboboxGetSelection(combo) == 1
    assert q.ListboxGetNumItems(lb) == 3
    assert q.InputBoxGetInteger(box) == 42
