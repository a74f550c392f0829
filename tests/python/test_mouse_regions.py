"""The mouse region functions: their failure texts, a new region id per call, the points' limits,
the reports after hovers, presses and drags injected through the layer, drawing, and regions of
windows that have closed."""

import numpy as np
import pytest

import _quorlet as q
import quortest
from quortest import run_python
from quortest import save_png, snapshot_dir


class Region:
    def __init__(self, title, size=(300, 200), at=(50, 50)):
        self.win = q.NewWindow(title, size=size, at=at)
        self.layer = quortest.load()
        self.settle()
        self.hwnd = quortest.binding().window_handle(self.win)
        self.id = q.WindowGetMouseRegion(self.win)
        q.MouseRegionResetPoints(self.id, 0)

    def settle(self):
        assert self.layer.wait_idle(10000) == 1

    def screen(self, x, y):
        ox, oy = self.layer.origin(self.hwnd)
        return ox + x, oy + y

    def update(self):
        """The region follows the mouse when it is updated; the test updates it after each input."""
        self.settle()
        assert q.MouseRegionUpdatePoints(self.id, 0) is True

    def move(self, x, y):
        assert self.layer.mouse_move(*self.screen(x, y)) == 1
        self.update()

    def down(self, x, y):
        assert self.layer.button_down(0, *self.screen(x, y)) == 1
        self.update()

    def up(self, x, y):
        assert self.layer.button_up(0, *self.screen(x, y)) == 1
        self.update()

    def drain(self):
        for fn in (q.MouseRegionHighlightChanged, q.MouseRegionSelectionChanged, q.MouseRegionMouseDragEvent,
                   q.MouseRegionMouseDragEnded, q.MouseRegionEventReady):
            fn(self.id, 0)


@pytest.fixture(scope="module")
def shared():
    return Region("Mouse regions")


@pytest.fixture
def region(shared):
    shared.move(290, 190)  # away from every point used
    q.MouseRegionResetPoints(shared.id, 0)
    shared.drain()
    return shared


# [SECTION] Failure texts

RECT_TEXT = "One or more input values (x,y,width,height) were not integer or float values."

FAILURES = [
    (q.MouseRegionAddPoint, (10, "a", 5, 5, True), RECT_TEXT),
    (q.MouseRegionAddPoint, (10, 10, 5, None, True), RECT_TEXT),
    (q.MouseRegionSetPos, (1.0, 5, 5), "Index was not a valid integer."),
    (q.MouseRegionSetPos, (0, "x", 5), "X or Y value was not a valid integer or float value."),
    (q.MouseRegionSetBoundBox, ("a", 0, 0, 5, 5), "Mouse Region index is not an integer or float values."),
    (q.MouseRegionSetBoundBox, (0, 0, 0, 5, []), RECT_TEXT),
    (q.MouseRegionRemoveBoundBox, ("a",),
     "Could not find index for MouseRegion::remove_bound_box.  Value must be a valid integer index."),
    (q.MouseRegionGetUserIDIndex, ("a", True), "Index value was not a valid integer."),
    (q.MouseRegionGetPoint, (1.0,), "Index was not a valid integer."),
    (q.MouseRegionGetRegion, ("0",), "Index was not a valid integer."),
    (q.MouseRegionGetDisplayIndex, (None,), "Index was not a valid integer."),
    (q.MouseRegionSetPoint, (0.0, 1, 1, 1, 1, True), "Index was not a valid integer."),
    (q.MouseRegionSetPoint, (0, 1, "y", 1, 1, True), "X or Y value was not a valid integer or float value."),
    (q.MouseRegionSetPoint, (0, 1, 1, 1, [], True), "Width or Height value was not a valid integer or float value."),
]


@pytest.mark.parametrize("fn,args,text", FAILURES)
def test_bad_arguments_raise_the_functions_own_text(region, fn, args, text):
    with pytest.raises(AttributeError) as e:
        fn(region.id, *args)
    assert str(e.value) == text
    assert q.MouseRegionGetNumIndexes(region.id, 0) == 0  # nothing was added on the way


@pytest.mark.parametrize("fn,args,text", [
    (q.GetMouseRegionWindowControlID, (), "Not Enough Parameters. Quorlet::GetMouseRegionWindowControlID(id)."),
    (q.MouseRegionAddPoint, (1, 2, 3, 4), "Not Enough Parameters. Quorlet::MouseRegionAddPoint(id,x,y,w,h,type)."),
    (q.MouseRegionGetNumIndexes, (), "Not Enough Parameters. Quorlet::MouseRegionGetNumIndexes(id,temp)."),
])
def test_too_few_arguments(region, fn, args, text):
    with pytest.raises(AttributeError) as e:
        fn(region.id, *args)
    assert str(e.value) == text


def test_a_window_id_is_not_a_region_id(region):
    with pytest.raises(IndexError) as e:
        q.MouseRegionGetNumIndexes(region.win, 0)
    assert str(e.value) == ("MouseRegionGetNumIndexes() --> Bad Control Type.  Should be a WindowMouseRegion, "
                            "but is something else.")


def test_the_point_list_reader_reports_a_bad_list(region):
    with pytest.raises(AttributeError):
        q.MouseRegionAddPoints(region.id, [[1, 2], 3], True)
    assert q.MouseRegionGetNumIndexes(region.id, 0) == 0


# [SECTION] Region ids

def test_every_call_gives_a_new_id_naming_the_windows_one_region(region):
    ids = [q.WindowGetMouseRegion(region.win) for _ in range(5)]
    assert len(set(ids + [region.id])) == 6
    for rid in ids:
        assert q.GetMouseRegionWindowControlID(rid, 0) == region.win
    other = Region("Another region window", size=(120, 80), at=(900, 600))  # clear of the shared window
    assert other.id not in ids + [region.id]
    # A point added through one id is counted through every other id of the window.
    assert q.MouseRegionAddPoint(ids[0], 100, 100, 5, 5, True) is True
    assert [q.MouseRegionGetNumIndexes(rid, 0) for rid in ids + [region.id]] == [1] * 6
    assert q.MouseRegionGetNumIndexes(q.WindowGetMouseRegion(region.win), 0) == 1
    assert q.MouseRegionGetNumIndexes(other.id, 0) == 0


# [SECTION] Points

def test_the_region_holds_at_most_1000_points(region):
    rects = np.array([[i % 290, i // 290 * 10, 2, 2] for i in range(1000)])
    q.MouseRegionAddPoints(region.id, rects, False)
    assert q.MouseRegionGetNumIndexes(region.id, 0) == 1000
    assert q.MouseRegionAddPoint(region.id, 5, 5, 1, 1, True) is False
    assert q.MouseRegionGetNumIndexes(region.id, 0) == 1000


# Only True itself picks the point kind (a centre and a half size); 1 picks the rectangle kind.
@pytest.mark.parametrize("kind,hovered_at_97", [(True, 0), (1, -1), (False, -1), (None, -1)])
def test_the_kind_flag(region, kind, hovered_at_97, ):
    assert q.MouseRegionAddPoint(region.id, 100, 100, 10, 10, kind) is True
    region.move(97, 97)
    assert q.MouseRegionGetCurrentHighlight(region.id, 0) == hovered_at_97


def test_user_ids_and_reset_restarts_the_indexes(region):
    q.MouseRegionAddPoints(region.id, [(10, 10, 5, 5), (40, 10, 5, 5)], True, id=7)
    q.MouseRegionAddPoint(region.id, 80, 10, 5, 5, True, id=9)
    assert [q.MouseRegionGetUserIDIndex(region.id, v, True) for v in (7, 9, 3)] == [0, 2, -1]
    assert [q.MouseRegionGetUserIDIndex(region.id, i, 0) for i in (0, 1, 2, 3, -1)] == [7, 7, 9, -1, -1]
    assert q.MouseRegionResetPoints(region.id, 0) is True
    assert q.MouseRegionAddPoint(region.id, 50, 50, 5, 5, True, id=11) is True
    assert q.MouseRegionGetUserIDIndex(region.id, 11, True) == 0


# A point of the point kind is stored as its rectangle; GetPoint reports its centre.
POINT_READS = [
    # (kind, index asked, GetRegion, GetPoint)
    (True, 0, [0, 95, 95, 10, 10, 95, 95, 1], [0, 100, 100, 100, 100, 1]),
    (False, 0, [0, 100, 100, 5, 5, 100, 100, 1], [0, 100, 100, 100, 100, 1]),
    (True, 1, [0] * 8, [0] * 6),
    (True, -1, [0] * 8, [0] * 6),
]


@pytest.mark.parametrize("kind,index,as_region,as_point", POINT_READS)
def test_reading_a_point(region, kind, index, as_region, as_point):
    assert q.MouseRegionAddPoint(region.id, 100, 100, 5, 5, kind) is True
    assert q.MouseRegionGetRegion(region.id, index) == as_region
    assert q.MouseRegionGetPoint(region.id, index) == as_point


# A place past the ends of int is read as the nearest end, a place that is no number as 0.
FAR_READS = [
    # (x, GetRegion, GetPoint)
    (3e9, [0, 2147483647, 100, 5, 5, 2147483647, 100, 1], [0, 2147483647, 100, 2147483647, 100, 1]),
    (-3e9, [0, -2147483648, 100, 5, 5, -2147483648, 100, 1], [0, -2147483648, 100, -2147483648, 100, 1]),
    (1e308, [0, 2147483647, 100, 5, 5, 2147483647, 100, 1], [0, 2147483647, 100, 2147483647, 100, 1]),
]


@pytest.mark.parametrize("x,as_region,as_point", FAR_READS)
def test_reading_a_point_past_the_ends_of_int(region, x, as_region, as_point):
    assert q.MouseRegionAddPoint(region.id, x, 100, 5, 5, False) is True
    assert q.MouseRegionGetRegion(region.id, 0) == as_region
    assert q.MouseRegionGetPoint(region.id, 0) == as_point


@pytest.mark.parametrize("kind,as_region", [
    (True, [0, 30, 40, 20, 10, 30, 40, 1]),
    (False, [0, 40, 45, 10, 5, 40, 45, 1]),
])
def test_set_point_changes_place_size_and_kind(region, kind, as_region):
    q.MouseRegionAddPoint(region.id, 100, 100, 5, 5, not kind)
    assert q.MouseRegionSetPoint(region.id, 0, 40, 45, 10, 5, kind) is True
    assert q.MouseRegionGetRegion(region.id, 0) == as_region
    assert q.MouseRegionSetPoint(region.id, 1, 40, 45, 10, 5, kind) is False


def test_display_order_and_promotion_by_a_press(region):
    for x in (20, 60, 100):
        q.MouseRegionAddPoint(region.id, x, 50, 10, 10, True)

    def order():
        seen, at = [], q.MouseRegionGetDisplayIndex(region.id, -1)
        while at != -1:
            seen.append(at)
            at = q.MouseRegionGetDisplayIndex(region.id, at)
        return seen

    assert order() == [0, 1, 2]  # bottom first: the newest point is on top
    assert q.MouseRegionGetDisplayIndex(region.id, 3) == -1
    region.move(20, 50)
    region.down(20, 50)
    region.up(20, 50)
    assert order() == [1, 2, 0]
    assert q.MouseRegionGetLastSelected(region.id, 0) == 0
    assert q.MouseRegionGetLastHighlight(region.id, 0) == 0
    assert q.MouseRegionResetSelected(region.id, 0) is True
    assert q.MouseRegionGetLastSelected(region.id, 0) == -1
    q.MouseRegionResetPoints(region.id, 0)
    assert q.MouseRegionGetLastHighlight(region.id, 0) == -1


@pytest.mark.parametrize("fn,args", [
    (q.MouseRegionSetPos, (5, 5)),
    (q.MouseRegionSetBoundBox, (0, 0, 50, 50)),
    (q.MouseRegionRemoveBoundBox, ()),
])
def test_an_index_past_the_points_answers_false(region, fn, args):
    q.MouseRegionAddPoint(region.id, 50, 50, 5, 5, True)
    assert fn(region.id, 0, *args) is True
    assert fn(region.id, 1, *args) is False
    assert fn(region.id, -1, *args) is False


def test_set_pos_moves_the_point_under_the_mouse(region):
    q.MouseRegionAddPoint(region.id, 50, 50, 5, 5, True)
    region.move(150, 120)
    assert q.MouseRegionGetCurrentHighlight(region.id, 0) == -1
    assert q.MouseRegionSetPos(region.id, 0, 150, 120) is True
    region.move(151, 121)
    assert q.MouseRegionGetCurrentHighlight(region.id, 0) == 0


# [SECTION] Reports after input

def test_hover_press_drag_and_release(region):
    q.MouseRegionAddPoint(region.id, 100, 100, 10, 10, True)
    region.move(100, 100)
    assert q.MouseRegionGetCurrentHighlight(region.id, 0) == 0
    assert q.MouseRegionHighlightChanged(region.id, 0) is True
    assert q.MouseRegionHighlightChanged(region.id, 0) is False  # each query clears its flag
    assert q.MouseRegionEventReady(region.id, 0) is True
    assert q.MouseRegionEventReady(region.id, 0) is False

    region.down(100, 100)
    assert q.MouseRegionGetCurrentSelection(region.id, 0) == 0
    assert q.MouseRegionSelectionChanged(region.id, 0) is True
    assert q.MouseRegionSelectionChanged(region.id, 0) is False
    q.MouseRegionMouseDragEvent(region.id, 0)
    region.move(160, 130)
    assert q.MouseRegionMouseDragEvent(region.id, 0) is True
    assert q.MouseRegionMouseDragEvent(region.id, 0) is False

    region.up(160, 130)
    assert q.MouseRegionMouseDragEnded(region.id, 0) is True
    assert q.MouseRegionMouseDragEnded(region.id, 0) is False
    assert q.MouseRegionGetCurrentSelection(region.id, 0) == -1
    # The point went with the drag.
    region.move(161, 131)
    assert q.MouseRegionGetCurrentHighlight(region.id, 0) == 0
    region.move(100, 100)
    assert q.MouseRegionGetCurrentHighlight(region.id, 0) == -1


def test_a_region_bound_box_holds_points_added_later():
    # A window of its own: the box stays with this window's region.
    boxed = Region("Bound box", size=(300, 200), at=(900, 100))
    # The box goes to the window's one region, which the first id names as well.
    assert q.WindowGetMouseRegion(boxed.win, boundbox=(50, 50, 100, 100)) != boxed.id
    q.MouseRegionAddPoint(boxed.id, 80, 80, 5, 5, True)
    boxed.move(80, 80)
    boxed.down(80, 80)
    boxed.move(250, 180)  # far outside the box
    boxed.up(250, 180)
    boxed.move(250, 180)
    assert q.MouseRegionGetCurrentHighlight(boxed.id, 0) == -1
    boxed.move(146, 146)  # the point stayed inside the box
    assert q.MouseRegionGetCurrentHighlight(boxed.id, 0) == 0
    assert q.MouseRegionSetOptions(boxed.id) is True


def test_set_options_without_a_bound_box_removes_the_regions_box():
    freed = Region("Box removed", size=(400, 300), at=(1300, 100))
    assert q.WindowGetMouseRegion(freed.win, boundbox=(0, 0, 100, 100)) != freed.id
    assert q.MouseRegionSetOptions(freed.id) is True
    q.MouseRegionAddPoint(freed.id, 50, 50, 5, 5, True)
    freed.move(50, 50)
    freed.down(50, 50)
    freed.move(300, 250)
    freed.up(300, 250)
    assert q.MouseRegionGetPoint(freed.id, 0) == [0, 300, 250, 300, 250, 1]
    # A box given again holds the points added after it.
    assert q.MouseRegionSetOptions(freed.id, boundbox=(0, 0, 100, 100)) is True
    q.MouseRegionAddPoint(freed.id, 50, 50, 5, 5, True)
    freed.move(50, 50)
    freed.down(50, 50)
    freed.move(300, 250)
    freed.up(300, 250)
    assert q.MouseRegionGetPoint(freed.id, 1)[1:3] == [99, 99]


def test_points_change_while_the_mouse_moves_over_them(region):
    """The script adds and removes points while the layer delivers moves over them: the region's
    points are never read half-changed (run it in the sanitizer builds)."""
    rects = [(x, y, 4, 4) for x in range(0, 300, 10) for y in range(0, 200, 10)][:1000]
    for round_ in range(20):
        q.MouseRegionAddPoints(region.id, rects, round_ % 2 == 0)
        for k in range(5):
            region.layer.mouse_move(*region.screen(10 + 50 * k, 10 + 30 * k))
        q.MouseRegionUpdatePoints(region.id, 0)
        assert q.MouseRegionGetNumIndexes(region.id, 0) == len(rects)
        q.MouseRegionResetPoints(region.id, 0)
    region.settle()
    assert q.MouseRegionGetNumIndexes(region.id, 0) == 0


# [SECTION] Drawing

def test_auto_draw_draws_the_points(region, tmp_path):
    q.WindowCls(region.win)
    q.MouseRegionAddPoint(region.id, 60, 60, 20, 20, True)
    q.MouseRegionAddPoint(region.id, 150, 60, 30, 20, False)
    assert q.MouseRegionAutoDraw(region.id, "all") is True
    q.WindowUpdate(region.win)
    region.settle()
    pic = region.layer.window(region.hwnd, client_only=True)
    save_png(pic, snapshot_dir(tmp_path) / "mouse_region.png")
    background = pic.pixel(250, 150)
    assert pic.pixel(60, 60) != background
    assert pic.pixel(165, 70) != background
    assert pic.pixel(100, 60) == background  # between the two points
    # One index draws that point alone.
    q.WindowCls(region.win)
    assert q.MouseRegionAutoDraw(region.id, 1) is True
    q.WindowUpdate(region.win)
    region.settle()
    pic = region.layer.window(region.hwnd, client_only=True)
    assert pic.pixel(60, 60) == background and pic.pixel(165, 70) != background


def test_styles_from_text(region, tmp_path):
    q.WindowCls(region.win)
    q.MouseRegionAddPoint(region.id, 60, 60, 20, 20, True)
    q.MouseRegionAddPoint(region.id, 150, 60, 20, 20, True)
    assert q.MouseRegionSetAutoDraw(region.id, -1, "color red") is False
    assert q.MouseRegionSetAutoDraw(region.id, 2, "color red") is False
    try:
        # Every point, through the shared default style.
        assert q.MouseRegionSetAutoDraw(region.id, "all", "color blue") is True
        # One point on top of its own style.
        assert q.MouseRegionSetAutoDraw(region.id, 1, "color yellow") is True
        q.MouseRegionAutoDraw(region.id, -1)
        q.WindowUpdate(region.win)
        region.settle()
        pic = region.layer.window(region.hwnd, client_only=True)
        save_png(pic, snapshot_dir(tmp_path) / "mouse_region_styles.png")
        r, g, b = pic.pixel(60, 60)
        assert b > 200 and r < 60 and g < 60, (r, g, b)
        r, g, b = pic.pixel(150, 60)
        assert r > 200 and g > 200 and b < 60, (r, g, b)
    finally:
        q.MouseRegionSetAutoDraw(region.id, -10000, "")


# [SECTION] Windows that closed

def test_regions_of_closed_windows_answer_on_the_shared_empty_region():
    out = run_python(
        """
        import _quorlet as q, quortest
        layer = quortest.load()
        a = q.NewWindow("first", size=(200, 150))
        b = q.NewWindow("second", size=(200, 150), at=(400, 100))
        ra, rb = q.WindowGetMouseRegion(a), q.WindowGetMouseRegion(b)
        assert q.MouseRegionAddPoint(ra, 10, 10, 5, 5, True) is True
        for w in (a, b):
            assert quortest.binding().close_window(w) == 1
        # The region of a closed window is the shared empty one: it refuses points, so nothing
        # added through one closed window shows through another.
        assert q.MouseRegionAddPoint(ra, 10, 10, 5, 5, True) is False
        assert q.MouseRegionAddPoints(ra, [(1, 2, 3, 4)], True) is True
        assert q.MouseRegionGetNumIndexes(ra, 0) == 0
        assert q.MouseRegionGetNumIndexes(rb, 0) == 0
        assert q.MouseRegionGetPoint(rb, 0) == [0] * 6
        assert q.MouseRegionSetPos(rb, 0, 5, 5) is False
        assert q.MouseRegionGetCurrentHighlight(ra, 0) == -1
        assert q.MouseRegionHighlightChanged(rb, 0) is False
        assert q.MouseRegionUpdatePoints(ra, 0) is True
        assert q.MouseRegionAutoDraw(ra, 0) is True
        assert q.MouseRegionSetOptions(rb, boundbox=(0, 0, 10, 10)) is True
        again = q.WindowGetMouseRegion(b)
        assert again != rb and q.MouseRegionGetNumIndexes(again, 0) == 0
        # The record itself still names its window.
        assert q.GetMouseRegionWindowControlID(rb, 0) == b
        print("ended")
        """,
        timeout=120,
    )
    assert out.returncode == 0, out.stdout + out.stderr
    assert "ended" in out.stdout


def test_a_hidden_windows_region_rests_until_the_window_is_shown_again():
    """The application's wait updates the regions of shown windows; a window its user closed is
    hidden, no mouse can be over it, and its region is left alone until it is shown again."""
    out = run_python(
        """
        import _quorlet as q, quortest
        layer, binding = quortest.load(), quortest.binding()

        def made(title, point):
            w = q.NewWindow(title, size=(300, 200), at=(40, 60))
            r = q.WindowGetMouseRegion(w)
            assert q.MouseRegionAddPoint(r, *point, 10, 10, True) is True
            return w, r

        q.GetEvent()  # the first wait answers at once
        # Two windows in one place, the closed one on top; the other one's point lies elsewhere, so
        # that with the top one hidden the mouse moves over the other at the closed one's point.
        other, ro = made("other", (20, 20))
        closed, rc = made("closed by its user", (100, 100))
        layer.wait_idle(10000)
        origin = layer.origin(binding.window_handle(closed))

        def over_the_point():
            # Off the point, then onto it, each step followed by a wait of the application.
            for x, y in ((250, 180), (105, 105)):
                assert layer.mouse_move(origin[0] + x, origin[1] + y) == 1
                layer.wait_idle(10000)
                assert q.GetEvent() is True
            return {name: q.MouseRegionHighlightChanged(r, 0) for name, r in (("other", ro), ("closed", rc))}

        assert over_the_point() == {"other": False, "closed": True}
        assert layer.click_close_box(binding.window_handle(closed)) == 1
        layer.wait_idle(10000)
        assert q.WindowClosing(closed) is True and q.GetEvent() is True
        assert over_the_point() == {"other": False, "closed": False}
        # Shown again, under the other one: its region follows the mouse from the next wait, though
        # the moves go to the other window (a window's own input updates its region as well).
        assert binding.show_window(closed) == 1
        assert layer.bring_to_top(binding.window_handle(other)) == 1
        layer.wait_idle(10000)
        assert binding.window_handle(closed) in layer.shown()
        q.MouseRegionHighlightChanged(rc, 0)  # what the show itself may have set
        assert over_the_point() == {"other": False, "closed": True}
        print("ended")
        """,
        timeout=120,
    )
    assert out.returncode == 0, out.stdout + out.stderr
    assert "ended" in out.stdout
