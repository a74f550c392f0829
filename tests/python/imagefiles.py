"""Small image files made by the tests themselves: 24-bit BMP, 8-bit RGB PNG and baseline JPEG.

The JPEG writer keeps only what a picture of flat 8 by 8 blocks needs: no chroma subsampling, a
quantisation table of ones and each block's mean as its one (DC) coefficient, every other
coefficient zero. Such blocks decode back to their colour within rounding.
"""

import struct
import zlib


def quadrants(width, height, colours):
    """Rows (top first) of (r, g, b): the four colours top-left, top-right, bottom-left, bottom-right."""
    rows = []
    for y in range(height):
        top = y < height // 2
        rows.append([colours[(0 if top else 2) + (0 if x < width // 2 else 1)] for x in range(width)])
    return rows


def bmp(rows):
    height, width = len(rows), len(rows[0])
    stride = (width * 3 + 3) & ~3
    pixels = bytearray()
    for row in reversed(rows):  # stored bottom row first
        line = bytearray()
        for r, g, b in row:
            line += bytes((b, g, r))
        pixels += line + bytes(stride - len(line))
    header = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    return b"BM" + struct.pack("<IHHI", 14 + len(header) + len(pixels), 0, 0, 14 + len(header)) + header + pixels


def png(rows):
    height, width = len(rows), len(rows[0])
    raw = b"".join(b"\0" + bytes(v for p in row for v in p) for row in rows)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


# The standard DC tables (luminance, chrominance): code counts by length, then symbols.
_DC = [([0, 1, 5, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0], list(range(12))),
       ([0, 3, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0], list(range(12)))]
# One AC table with the end-of-block symbol alone.
_AC = ([1] + [0] * 15, [0])


def _codes(counts, symbols):
    codes, code, k = {}, 0, 0
    for length, count in enumerate(counts, 1):
        for _ in range(count):
            codes[symbols[k]] = (code, length)
            code, k = code + 1, k + 1
        code <<= 1
    return codes


def jpeg(rows):
    height, width = len(rows), len(rows[0])
    assert width % 8 == 0 and height % 8 == 0, "whole blocks only"
    dc_codes = [_codes(*t) for t in _DC]
    eob = _codes(*_AC)[0]
    bits = []

    def put(value, length):
        bits.extend((value >> (length - 1 - i)) & 1 for i in range(length))

    previous = [0, 0, 0]
    for by in range(0, height, 8):
        for bx in range(0, width, 8):
            block = [rows[y][x] for y in range(by, by + 8) for x in range(bx, bx + 8)]
            r = sum(p[0] for p in block) / 64
            g = sum(p[1] for p in block) / 64
            b = sum(p[2] for p in block) / 64
            ycc = (0.299 * r + 0.587 * g + 0.114 * b,
                   128 - 0.168736 * r - 0.331264 * g + 0.5 * b,
                   128 + 0.5 * r - 0.418688 * g - 0.081312 * b)
            for c, value in enumerate(ycc):
                dc = round(8 * (value - 128))
                diff, previous[c] = dc - previous[c], dc
                size = abs(diff).bit_length()
                put(*dc_codes[min(c, 1)][size])
                if size:
                    put(diff if diff >= 0 else diff + (1 << size) - 1, size)
                put(*eob)
    bits.extend([1] * (-len(bits) % 8))
    data = bytearray()
    for i in range(0, len(bits), 8):
        byte = int("".join(map(str, bits[i:i + 8])), 2)
        data.append(byte)
        if byte == 0xFF:
            data.append(0)

    def segment(marker, payload):
        return bytes((0xFF, marker)) + struct.pack(">H", len(payload) + 2) + payload

    out = b"\xff\xd8" + segment(0xDB, b"\0" + bytes([1] * 64))
    out += segment(0xC0, struct.pack(">BHHB", 8, height, width, 3) + bytes((1, 0x11, 0, 2, 0x11, 0, 3, 0x11, 0)))
    for table_class, (counts, symbols) in ((0x00, _DC[0]), (0x01, _DC[1]), (0x10, _AC)):
        out += segment(0xC4, bytes([table_class] + counts + symbols))
    out += segment(0xDA, bytes((3, 1, 0x00, 2, 0x10, 3, 0x10, 0, 63, 0)))
    return out + bytes(data) + b"\xff\xd9"
