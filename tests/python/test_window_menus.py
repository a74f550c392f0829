"""Window menus from Python: building from text, finding items by path or id, enabling, checking,
showing and hiding, and the selection a person makes (driven through the layer's menu entry point)."""

import time

import pytest

import _quorlet as q
import quortest

MENU = "File[Open,Save=7],Edit[Copy]"


@pytest.fixture
def window():
    win = q.NewWindow("Menus", size=(300, 200))
    assert q.WindowCreateMenuString(win, MENU) is True
    return win, quortest.binding().window_handle(win)


def choose(window, path, expected_id):
    """Picks the item as a person would, then waits for the window to record it."""
    layer = quortest.load()
    assert layer.choose_menu_item(window[1], path.encode()) != 0
    deadline = time.monotonic() + 20
    while q.WindowGetSelectedMenuItem(window[0]) != expected_id:
        assert time.monotonic() < deadline, "the menu selection never arrived"
        layer.wait_idle(1000)


# The counter goes on from the item before, a given id included: Save=7 makes Edit 8.
IDS = [("File", 5000), ("File:Open", 5001), ("File:Save", 7), ("FILE:SAVE", 7), ("Edit", 8), ("edit:copy", 9)]


@pytest.mark.parametrize("path, item", IDS)
def test_item_ids_by_path(window, path, item):
    assert q.WindowGetMenuItemID(window[0], path) == item


ERRORS = [
    (q.WindowGetMenuItemID, ("File:Close",), "Menu String Item not found (does not exist as a menu item)."),
    (q.WindowGetMenuItemID, (7,), 'First parameter must be a menu string ID (i.e. "File", "File:Save", etc.)'),
    (q.WindowGetMenuItemID, ("",), 'First parameter must be a menu string ID (i.e. "File", "File:Save", etc.)'),
    (q.WindowEnableMenuItem, ("Nope", True), "String-based Menu ID name not found."),
    (q.WindowDisableMenuItem, ("File:Nope", True), "String-based Menu ID name not found."),
    (q.WindowSetMenuItemCheck, ("X", True), "String-based Menu ID name not found."),
    (q.WindowisMenuIDSelected, ("X",), "String-based Menu ID name not found."),
    (q.WindowEnableMenuItem, (None, True), 'Menu item must be a string (i.e. "File:Save" or an ID number for a menu item.'),
    (q.WindowisMenuIDSelected, ([7],), 'Menu item must be a string (i.e. "File:Save" or an ID number for a menu item.'),
]


@pytest.mark.parametrize("fn, args, text", ERRORS)
def test_item_errors(window, fn, args, text):
    with pytest.raises(AttributeError) as e:
        fn(window[0], *args)
    assert str(e.value) == text


FEW = [
    (q.WindowCreateMenuString, "Not Enough Parameters. Quorlet::CreateMenuString(Window ID,menuString)."),
    (q.WindowGetMenuItemID, "Not Enough Parameters. Quorlet::GetMenuItemID(Window ID,menuItemString)."),
    (q.WindowEnableMenuItem, "Not Enough Parameters. Quorlet::EnableMenuItem(Window ID,menuItemString,bool bEnable)."),
    (q.WindowShowMenu, "Not Enough Parameters. Quorlet::ShowMenu(Window ID,bool bShow)."),
]


@pytest.mark.parametrize("fn, text", FEW, ids=[f[0].__name__ for f in FEW])
def test_too_few(fn, text):
    with pytest.raises(AttributeError) as e:
        fn(None)
    assert str(e.value) == text


def test_parse_failure_text():
    with pytest.raises(LookupError) as e:
        q.WindowGetMenuItemID(*range(20))
    assert str(e.value) == "GetMenuItemID() - Parse returned fail. --> Need GetMenuItemID(Window ID,menuItemString)"


def test_empty_text_builds_nothing(window):
    assert q.WindowCreateMenuString(window[0], "") is False
    assert q.WindowCreateMenuString(window[0], 5) is False
    assert q.WindowGetMenuItemID(window[0], "File:Save") == 7


def test_a_failed_text_still_answers_true(window, capfd):
    assert q.WindowCreateMenuString(window[0], "A=0") is True
    assert "Menu values must be non-zero" in capfd.readouterr().out
    # The old bar stays.
    assert q.WindowGetMenuItemID(window[0], "File:Save") == 7


def test_selection_is_reported_once_and_the_id_stays(window):
    assert q.WindowMenuItemSelected(window[0]) is False
    assert q.WindowGetSelectedMenuItem(window[0]) == 0
    choose(window, "File:Save", 7)
    assert q.WindowMenuItemSelected(window[0]) is True
    assert q.WindowMenuItemSelected(window[0]) is False
    assert q.WindowGetSelectedMenuItem(window[0]) == 7
    assert q.WindowisMenuIDSelected(window[0], "file:save") is True
    assert q.WindowisMenuIDSelected(window[0], 7.9) is True
    assert q.WindowisMenuIDSelected(window[0], "File:Open") is False
    assert q.WindowisMenuIDSelected(window[0], 5001) is False


def test_disabled_item_cannot_be_chosen(window):
    win = window[0]
    layer = quortest.load()
    assert q.WindowEnableMenuItem(win, "File:Open", False) is True
    assert layer.choose_menu_item(window[1], b"File:Open") == 0
    # DisableMenuItem with False enables; with 0 (not the bool False) disables.
    assert q.WindowDisableMenuItem(win, "File:Open", False) is True
    choose(window, "File:Open", 5001)
    assert q.WindowDisableMenuItem(win, 5001, 0) is True
    assert layer.choose_menu_item(window[1], b"File:Open") == 0


def test_numeric_ids_that_name_no_item_are_not_errors(window):
    assert q.WindowSetMenuItemCheck(window[0], 7, True) is True
    assert q.WindowSetMenuItemCheck(window[0], "File:Save", None) is True


# An id that no item has is no error, but nothing was enabled or disabled: the answer is False.
@pytest.mark.parametrize("fn, item, answer", [
    (q.WindowEnableMenuItem, 4242, False),
    (q.WindowEnableMenuItem, 0, False),
    (q.WindowEnableMenuItem, -3.5, False),
    (q.WindowDisableMenuItem, 4242, False),
    (q.WindowSetMenuItemCheck, 4242, False),
    (q.WindowEnableMenuItem, 5001, True),
    (q.WindowDisableMenuItem, 7.2, True),
])
def test_enabling_answers_whether_an_item_was_found(window, fn, item, answer):
    assert fn(window[0], item, False) is answer


def test_hiding_and_showing_keep_the_client_area_menu(window):
    win = window[0]
    assert q.WindowHideMenu(win, True) is True
    assert quortest.load().choose_menu_item(window[1], b"File:Save") == 0
    assert q.WindowShowMenu(win, None) is True
    choose(window, "File:Save", 7)


def test_print_menu_items(window, capfd):
    capfd.readouterr()
    assert q.WindowPrintMenuItems(window[0]) is True
    out = capfd.readouterr().out
    assert "Window Menu Items Found" in out and "Save" in out and "Copy" in out
