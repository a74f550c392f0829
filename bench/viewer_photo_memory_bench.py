"""Resident memory each image viewer adds for a camera-sized photo: the picture read, then the view
opened, on the display QUORLET_DISPLAY names (headless unless set). Each view runs in a child of
its own, so that the figures do not add up.
    PYTHONPATH=build/python:tests/python python3 bench/viewer_photo_memory_bench.py [WxH ...]
Output: one line a view, "WxH how: open|NOT OPEN, read +N MB, view +M MB"."""
import os
import subprocess
import sys
import tempfile
import textwrap

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "python"))
from test_size_bound import write_png  # noqa: E402

CHILD = textwrap.dedent('''
    import sys, _quorlet as q, quortest
    layer = quortest.load()
    def mb():
        return int(open("/proc/self/status").read().split("VmRSS:")[1].split()[0]) // 1024
    class Bitmap:
        def __init__(self, id): self.__id = id
    path, how = sys.argv[1], sys.argv[2]
    w = q.NewWindow("start", size=(200, 100)); layer.wait_idle(20000)
    start = mb()
    image = q.ReadImageFile(path) if how != "ImgView" else None
    read = mb()
    if how == "ImgView":
        v = q.ImgView(path); layer.wait_idle(20000); ok = not q.ImgViewWindowClosed(v)
    elif how == "BitmapWindow":
        v = q.BitmapWindow(Bitmap(image)); layer.wait_idle(20000); ok = q.WindowGetWindowSize(v)[0] > 0
    else:
        v = q.ImgBeforeAfter(Bitmap(image), Bitmap(image)); layer.wait_idle(20000)
        ok = not q.ImgBeforeAfterWindowClosed(v)
    print("%s, read %+d MB, view %+d MB" % ("open" if ok else "NOT OPEN", read - start, mb() - read))
''')

sizes = sys.argv[1:] or ["6000x4000", "7360x4912", "8000x6000", "12000x9000", "40000x2000"]
folder = tempfile.mkdtemp()
for size in sizes:
    width, height = map(int, size.split("x"))
    path = os.path.join(folder, "photo_%s.png" % size)
    write_png(path, width, height)
    for how in ("ImgView", "BitmapWindow", "ImgBeforeAfter"):
        p = subprocess.run([sys.executable, "-c", CHILD, path, how], capture_output=True, text=True, timeout=900)
        said = (p.stdout.strip().splitlines() or ["exit %d: %s" % (p.returncode, p.stderr.strip()[-160:])])[-1]
        print("%11s %-15s %s" % (size, how, said), flush=True)
    os.remove(path)
