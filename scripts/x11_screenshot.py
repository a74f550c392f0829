#!/usr/bin/env python3
"""Runs a command on an X server of its own (Xvfb) and saves what the server shows as a PNG file.

The picture is taken once the command shows the given number of top-level windows and the screen
has stopped changing; then the command and the server are ended. It is how docs/x11-yesno-dialog.png
is made, the first-light window with its yes/no question over it, after a build:

    python3 scripts/x11_screenshot.py --windows 2 docs/x11-yesno-dialog.png -- \\
        env PYTHONPATH=build/python python3 examples/first_light.py

Needs Xvfb and the X client library (libX11), which the x11 display uses anyway.
"""

import argparse
import ctypes
import ctypes.util
import os
import signal
import struct
import subprocess
import sys
import time
import zlib


class XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.POINTER(ctypes.c_ubyte)),
                ("byte_order", ctypes.c_int), ("bitmap_unit", ctypes.c_int),
                ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int), ("depth", ctypes.c_int),
                ("bytes_per_line", ctypes.c_int), ("bits_per_pixel", ctypes.c_int)]


class XWindowAttributes(ctypes.Structure):
    _fields_ = [("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int), ("height", ctypes.c_int),
                ("border_width", ctypes.c_int), ("depth", ctypes.c_int), ("visual", ctypes.c_void_p),
                ("root", ctypes.c_ulong), ("class_", ctypes.c_int), ("bit_gravity", ctypes.c_int),
                ("win_gravity", ctypes.c_int), ("backing_store", ctypes.c_int),
                ("backing_planes", ctypes.c_ulong), ("backing_pixel", ctypes.c_ulong),
                ("save_under", ctypes.c_int), ("colormap", ctypes.c_ulong), ("map_installed", ctypes.c_int),
                ("map_state", ctypes.c_int), ("all_event_masks", ctypes.c_long),
                ("your_event_mask", ctypes.c_long), ("do_not_propagate_mask", ctypes.c_long),
                ("override_redirect", ctypes.c_int), ("screen", ctypes.c_void_p)]


IS_VIEWABLE = 2
Z_PIXMAP = 2


class Screen:
    """The test's own connection to the server: shown windows and the screen's pixels."""

    def __init__(self, name):
        self.x = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
        x = self.x
        x.XOpenDisplay.restype = ctypes.c_void_p
        x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x.XDefaultRootWindow.restype = ctypes.c_ulong
        x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        x.XDisplayWidth.argtypes = x.XDisplayHeight.argtypes = [ctypes.c_void_p, ctypes.c_int]
        x.XGetImage.restype = ctypes.c_void_p
        x.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                                ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        x.XFree.argtypes = [ctypes.c_void_p]
        x.XQueryTree.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
                                 ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.POINTER(ctypes.c_ulong)),
                                 ctypes.POINTER(ctypes.c_uint)]
        x.XGetWindowAttributes.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(XWindowAttributes)]
        x.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self.dpy = x.XOpenDisplay(name.encode())
        if not self.dpy:
            raise RuntimeError("cannot connect to the X server " + name)
        self.root = x.XDefaultRootWindow(self.dpy)
        self.width = x.XDisplayWidth(self.dpy, 0)
        self.height = x.XDisplayHeight(self.dpy, 0)

    def shown_windows(self):
        root, parent = ctypes.c_ulong(), ctypes.c_ulong()
        children, count = ctypes.POINTER(ctypes.c_ulong)(), ctypes.c_uint()
        if not self.x.XQueryTree(self.dpy, self.root, ctypes.byref(root), ctypes.byref(parent),
                                 ctypes.byref(children), ctypes.byref(count)):
            return 0
        shown = 0
        for i in range(count.value):
            a = XWindowAttributes()
            if self.x.XGetWindowAttributes(self.dpy, children[i], ctypes.byref(a)) and a.map_state == IS_VIEWABLE:
                shown += 1
        if children:
            self.x.XFree(children)
        return shown

    def pixels(self):
        """The whole screen as rows of RGB bytes."""
        pointer = self.x.XGetImage(self.dpy, self.root, 0, 0, self.width, self.height, 0xFFFFFFFF, Z_PIXMAP)
        if not pointer:
            raise RuntimeError("the server gave no picture of its screen")
        image = ctypes.cast(pointer, ctypes.POINTER(XImage)).contents
        raw = ctypes.string_at(image.data, image.bytes_per_line * self.height)
        rows = []
        for y in range(self.height):
            row = raw[y * image.bytes_per_line:y * image.bytes_per_line + self.width * 4]
            rgb = bytearray(self.width * 3)
            rgb[0::3], rgb[1::3], rgb[2::3] = row[2::4], row[1::4], row[0::4]
            rows.append(bytes(rgb))
        self.x.XFree(image.data)
        self.x.XFree(pointer)
        return rows

    def close(self):
        self.x.XCloseDisplay(self.dpy)


def write_png(path, width, height, rows):
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

    data = zlib.compress(b"".join(b"\0" + row for row in rows), 9)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
                chunk(b"IDAT", data) + chunk(b"IEND", b""))


def start_server(width, height):
    """Xvfb on a display number it picks itself; answers the process and the display's name."""
    read, write = os.pipe()
    server = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "%dx%dx24" % (width, height),
                               "-nolisten", "tcp"], pass_fds=(write,), stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL)
    os.close(write)
    number = b""
    while not number.endswith(b"\n"):
        part = os.read(read, 16)
        if not part:
            server.kill()
            raise RuntimeError("Xvfb did not start")
        number += part
    os.close(read)
    return server, ":" + number.decode().strip()


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("out", help="the PNG file to write")
    parser.add_argument("command", nargs="+", help="the command to run (after --)")
    parser.add_argument("--windows", type=int, default=1, help="top-level windows to wait for")
    parser.add_argument("--size", default="1024x768", help="the screen's size, WIDTHxHEIGHT")
    parser.add_argument("--timeout", type=float, default=60, help="seconds to wait at most")
    args = parser.parse_args()
    width, height = (int(v) for v in args.size.split("x"))
    server, name = start_server(width, height)
    program = None
    try:
        env = dict(os.environ, DISPLAY=name, QUORLET_DISPLAY="x11")
        env.pop("QUORLET_SNAPSHOT_DIR", None)  # nobody answers for the person here
        program = subprocess.Popen(args.command, env=env)
        screen = Screen(name)
        deadline = time.monotonic() + args.timeout
        last = None
        while True:
            if program.poll() is not None:
                sys.exit("the command ended (status %d) before its windows showed" % program.returncode)
            if time.monotonic() > deadline:
                sys.exit("no settled picture of %d windows within %g seconds" % (args.windows, args.timeout))
            if screen.shown_windows() >= args.windows:
                rows = screen.pixels()
                # Settled: two pictures a moment apart are the same.
                if rows == last:
                    break
                last = rows
            time.sleep(0.25)
        write_png(args.out, width, height, last)
        screen.close()
        print("wrote", args.out)
    finally:
        if program and program.poll() is None:
            program.send_signal(signal.SIGTERM)
            try:
                program.wait(5)
            except subprocess.TimeoutExpired:
                program.kill()
        server.terminate()
        try:
            server.wait(10)
        except subprocess.TimeoutExpired:
            server.kill()
            server.wait()


if __name__ == "__main__":
    main()
