"""QuickForm: a main window, a drawing window and a developer column as three ids; the form text, its
keywords, and the drawing window's events through the global event pump."""

import warnings

import pytest

import _quorlet as q
import quortest


def handle(window_id):
    return quortest.binding().window_handle(window_id)


def found(title):
    return quortest.load().find_window(title.encode())


def close(form):
    layer = quortest.load()
    layer.click_close_box(handle(form[0]))
    layer.wait_idle(10000)


FORMS = [
    # (arguments, keywords, title the main window gets, drawing window's client size)
    ((), {}, "Quorlet Quickform Window", [1200, 700]),
    (("Title='My_Form_Title'",), {}, "My_Form_Title", [1200, 700]),
    (("Title=Plain_Form_Name,Plain",), {}, "PlainFormName", [1200, 700]),
    (("Title=\"a;b=c $x DesktopSize\"",), {}, "a;b=c x DesktopSize", [1200, 700]),
    (("Label='Band title'",), {"size": (400, 300)}, "Band title", [400, 300]),
    ((), {"size": (150, 120)}, "Quorlet Quickform Window", [200, 200]),
    # A sizing frame does not eat into the drawing window.
    (("Borders,ResizeOk",), {"size": (500, 300)}, "Quorlet Quickform Window", [500, 300]),
    (("Label='x'",), {"size": (500, 300), "resizeok": True}, "x", [500, 300]),
]


@pytest.mark.parametrize("args, keywords, title, client", FORMS)
def test_forms_are_three_windows_with_their_title_and_size(args, keywords, title, client):
    form = q.QuickForm(*args, **keywords)
    try:
        assert isinstance(form, list) and len(form) == 3 and all(type(i) is int for i in form)
        main, win, dev = form
        assert len({main, win, dev}) == 3
        assert found(title) == handle(main)
        assert q.WindowGetWindowSize(win) == client
    finally:
        close(form)


def test_each_call_makes_a_new_form():
    first, second = q.QuickForm(), q.QuickForm()
    try:
        assert first[0] != second[0] and first[1] != second[1]
    finally:
        close(first)
        close(second)


NOPADDING = [(True, 275), (1, 280), ("yes", 280), (False, 280)]


@pytest.mark.parametrize("value, child_x", NOPADDING)
def test_nopadding_only_by_the_bool_true(value, child_x):
    with warnings.catch_warnings():
        warnings.simplefilter("error")  # nopadding is no unknown keyword
        form = q.QuickForm(size=(300, 200), nopadding=value)
    try:
        main, win, _ = form
        layer = quortest.load()
        assert layer.origin(handle(win))[0] - layer.origin(handle(main))[0] == child_x
    finally:
        close(form)


def test_unknown_keywords_warn_and_the_form_is_made():
    # The module warns with the category AttributeError, which is no Warning subclass.
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        form = q.QuickForm(size=(300, 200), nosuchword=3)
    close(form)
    assert [str(w.message) for w in caught] == ['QuickForm(): Do not recognize keyword "nosuchword"']


def test_drawing_window_takes_its_events_and_closing_from_the_form():
    main, win, _ = form = q.QuickForm("Borders", size=(320, 240))
    layer = quortest.load()
    layer.wait_idle(10000)
    x, y = layer.origin(handle(win))
    layer.click(1, x + 30, y + 30)
    layer.wait_idle(10000)
    assert q.WindowGetEvent(win) is True
    assert q.WindowClosing(win) is False
    close(form)
    assert q.WindowClosing(main) is True
    assert q.WindowClosing(win) is True
    assert q.WindowCloseButtonPressed(win) is True


def test_the_form_shows_its_parts():
    main, win, _ = form = q.QuickForm("Borders,GrayBlue,Label='QuickForm'", size=(400, 240))
    try:
        q.WindowCls(win, "red")
        q.WindowUpdate(win)
        layer = quortest.load()
        layer.wait_idle(10000)
        picture = layer.window(handle(main), client_only=True)
        origin_main, origin_win = layer.origin(handle(main)), layer.origin(handle(win))
        inside = (origin_win[0] - origin_main[0] + 20, origin_win[1] - origin_main[1] + 20)
        assert picture.pixel(*inside) == (255, 0, 0)
        # The developer column is transparent in this kind: the main window's grey shows through.
        r, g, b = picture.pixel(100, 150)
        assert r == g == b and 58 <= r <= 80
    finally:
        close(form)


def test_the_developer_column_takes_controls_by_its_id():
    main, win, dev = form = q.QuickForm("Filled,BlueBlack", size=(400, 260))
    try:
        layer = quortest.load()
        layer.wait_idle(10000)
        column_width = layer.origin(handle(win))[0] - layer.origin(handle(main))[0]
        before = layer.window(handle(main), client_only=True)
        assert q.DevControlWindowClosed(dev, False) is False
        assert q.DevControlButton(dev, "Press me") and q.DevControlSlider(dev, "Level")
        layer.wait_idle(10000)
        after = layer.window(handle(main), client_only=True)

        def changed(x0, x1):
            return sum(before.pixel(x, y) != after.pixel(x, y) for y in range(0, 200, 2) for x in range(x0, x1, 2))

        # The controls show in the column, and nothing of them in the drawing window.
        assert changed(0, column_width) > 200
        assert changed(column_width + 5, before.width) == 0
    finally:
        close(form)
