#!/usr/bin/env python3
"""Writes a 24-bit Windows bitmap of an 8-bit RGB or RGBA PNG image (alpha
dropped onto white), for resources that the system loads as bitmaps.

Usage: make_bmp.py OUTPUT.bmp IMAGE.png
"""
import struct
import sys
import zlib


def chunks(data):
    at = 8
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        yield kind, data[at + 8:at + 8 + length]
        at += 12 + length


def unfilter(raw, width, height, channels):
    stride = width * channels
    rows, previous, at = [], bytearray(stride), 0
    for _ in range(height):
        kind, line = raw[at], bytearray(raw[at + 1:at + 1 + stride])
        at += 1 + stride
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up = previous[i]
            corner = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + left) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + up) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 0xFF
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[i] = (line[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 0xFF
        rows.append(line)
        previous = line
    return rows


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    with open(sys.argv[2], "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        sys.exit(f"{sys.argv[2]}: not a PNG file")
    header, compressed = None, b""
    for kind, body in chunks(data):
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            compressed += body
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour not in (2, 6) or interlace:
        sys.exit(f"{sys.argv[2]}: only 8-bit RGB or RGBA, not interlaced")
    channels = 3 if colour == 2 else 4
    rows = unfilter(zlib.decompress(compressed), width, height, channels)
    padding = b"\0" * (-width * 3 % 4)
    pixels = b""
    for line in reversed(rows):  # bitmaps keep the bottom row first
        out = bytearray()
        for x in range(0, width * channels, channels):
            r, g, b = line[x:x + 3]
            a = line[x + 3] if channels == 4 else 255
            out += bytes(((c * a + 255 * (255 - a)) // 255 for c in (b, g, r)))
        pixels += bytes(out) + padding
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    with open(sys.argv[1], "wb") as f:
        f.write(struct.pack("<2sIHHI", b"BM", 14 + len(info) + len(pixels), 0, 0, 14 + len(info)) + info + pixels)


if __name__ == "__main__":
    main()
