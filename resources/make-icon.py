#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Draws the application icon: a window with a dialog box in front of it.

Writes, beside this script:
  MAINICON.ico   six images (256 as PNG; 128, 64, 48, 32, 16 as 32-bit bitmaps with alpha)
  project1.icns  the macOS bundle icon (PNG entries)
  icons/hicolor/NxN/apps/<APP_ID>.png  the same pictures for Linux desktops, and 22 and 24
                 pixels, which desktop panels and menus ask for
  icons/hicolor/scalable/apps/<APP_ID>.svg  the 256-pixel picture as shapes, for any other size

Every picture is drawn from one list of shapes: each shape knows its distance field, which the
bitmaps are filled from, and its SVG element.

Plain Python 3, standard library only. The output is deterministic: run it again after
changing the drawing and commit what it writes.
"""

import math
import os
import struct
import sys
import zlib

APP_ID = "io.github.tulimov.DialogsLab"
SIZES = [256, 128, 64, 48, 32, 16]
DESKTOP_SIZES = SIZES + [24, 22]
ICNS_TYPES = {16: b"icp4", 32: b"icp5", 64: b"icp6", 128: b"ic07", 256: b"ic08"}

OUTLINE = (0x1F, 0x2D, 0x45)
WINDOW_TITLE = (0x3D, 0x7B, 0xD9)
WINDOW_BODY = (0xE4, 0xEC, 0xF7)
TEXT_LINE = (0xA3, 0xB4, 0xCE)
DIALOG_TITLE = (0xF2, 0xA3, 0x2E)
DIALOG_BODY = (0xFF, 0xFF, 0xFF)
BUTTON = (0x3D, 0x7B, 0xD9)
LIGHT = (0xFF, 0xFF, 0xFF)
INFO = (0x2E, 0x9E, 0x5B)


class Canvas:
    """A square RGBA canvas with straight (non-premultiplied) alpha, values 0..1."""

    SUPERSAMPLE = 4

    def __init__(self, size):
        self.size = size
        self.px = [[0.0, 0.0, 0.0, 0.0] for _ in range(size * size)]

    def blend(self, x, y, rgb, alpha):
        if alpha <= 0.0:
            return
        p = self.px[y * self.size + x]
        a = alpha + p[3] * (1.0 - alpha)
        for i in range(3):
            c = rgb[i] / 255.0
            p[i] = (c * alpha + p[i] * p[3] * (1.0 - alpha)) / a
        p[3] = a

    def fill(self, shape, rgb, alpha=1.0):
        """Fills the region where shape.sdf(x, y) <= 0, antialiased by supersampling its edge."""
        sdf = shape.sdf
        x0, y0, x1, y1 = shape.bounds
        n = self.SUPERSAMPLE
        for y in range(max(0, math.floor(y0) - 1), min(self.size, math.ceil(y1) + 1)):
            for x in range(max(0, math.floor(x0) - 1), min(self.size, math.ceil(x1) + 1)):
                d = sdf(x + 0.5, y + 0.5)
                if d >= 0.75:
                    continue
                if d <= -0.75:
                    cover = 1.0
                else:
                    hits = 0
                    for sy in range(n):
                        for sx in range(n):
                            if sdf(x + (sx + 0.5) / n, y + (sy + 0.5) / n) <= 0.0:
                                hits += 1
                    cover = hits / (n * n)
                self.blend(x, y, rgb, alpha * cover)

    def shadow(self, rect, radius, blur, alpha):
        """A soft shadow: opacity falls off linearly over `blur` pixels outside the shape."""
        sdf = rounded_rect(rect, radius).sdf
        x0, y0, x1, y1 = rect
        for y in range(max(0, math.floor(y0 - blur)), min(self.size, math.ceil(y1 + blur))):
            for x in range(max(0, math.floor(x0 - blur)), min(self.size, math.ceil(x1 + blur))):
                d = sdf(x + 0.5, y + 0.5)
                self.blend(x, y, (0, 0, 0), shadow_alpha(d, blur, alpha))

    def rgba_rows(self):
        """Rows of 8-bit RGBA, top row first."""
        rows = []
        for y in range(self.size):
            row = bytearray()
            for p in self.px[y * self.size:(y + 1) * self.size]:
                a = round(p[3] * 255)
                if a == 0:
                    row += b"\0\0\0\0"
                else:
                    row += bytes(min(255, max(0, round(c * 255))) for c in p[:3]) + bytes([a])
            rows.append(bytes(row))
        return rows


def shadow_alpha(d, blur, alpha):
    """A shadow's opacity at distance d outside its shape, falling off over `blur` pixels."""
    t = 1.0 - min(1.0, max(0.0, (d + blur * 0.5) / blur))
    return alpha * t * t


class SvgCanvas:
    """The same drawing as SVG elements on a square of `size` units."""

    # The shadow's fall-off, drawn as nested shapes.
    SHADOW_STEPS = 8

    def __init__(self, size):
        self.size = size
        self.elements = []

    def fill(self, shape, rgb, alpha=1.0):
        self.elements.append(shape.svg(rgb, alpha))

    def shadow(self, rect, radius, blur, alpha):
        # Shapes from the outer edge of the fall-off inwards, each band as opaque as the
        # fall-off is at its inner edge, over what the shapes around it already cover.
        step = blur / self.SHADOW_STEPS
        covered = 0.0
        for i in range(self.SHADOW_STEPS):
            grow = blur / 2 - step * i
            want = shadow_alpha(grow - step, blur, alpha)
            x0, y0, x1, y1 = rect
            band = rounded_rect((x0 - grow, y0 - grow, x1 + grow, y1 + grow), radius + grow)
            self.elements.append(band.svg((0, 0, 0), 1.0 - (1.0 - want) / (1.0 - covered)))
            covered = want

    def document(self):
        return ('<?xml version="1.0" encoding="UTF-8"?>\n'
                f'<svg xmlns="http://www.w3.org/2000/svg" width="{self.size}" height="{self.size}"'
                f' viewBox="0 0 {self.size} {self.size}">\n'
                + "".join(f"  {e}\n" for e in self.elements) + "</svg>\n")


def number(v):
    return f"{v:.3f}".rstrip("0").rstrip(".")


def paint(rgb, alpha, kind="fill"):
    text = f'{kind}="#{rgb[0]:02x}{rgb[1]:02x}{rgb[2]:02x}"'
    if alpha < 1.0:
        text += f' {kind}-opacity="{number(alpha)}"'
    return text


class Shape:
    """A region: its signed distance (negative inside), its bounds, and its SVG element."""

    def __init__(self, sdf, bounds, svg):
        self.sdf = sdf
        self.bounds = bounds
        self.svg = svg


def rounded_rect(rect, radius):
    x0, y0, x1, y1 = rect
    cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
    hx, hy = (x1 - x0) / 2 - radius, (y1 - y0) / 2 - radius

    def sdf(x, y):
        qx, qy = abs(x - cx) - hx, abs(y - cy) - hy
        outside = math.hypot(max(qx, 0.0), max(qy, 0.0))
        return outside + min(max(qx, qy), 0.0) - radius

    def svg(rgb, alpha):
        return (f'<rect x="{number(x0)}" y="{number(y0)}" width="{number(x1 - x0)}"'
                f' height="{number(y1 - y0)}" rx="{number(radius)}" {paint(rgb, alpha)}/>')

    return Shape(sdf, rect, svg)


def title_bar(rect, radius, bottom):
    """The top of a rounded rectangle, cut straight at `bottom`."""
    x0, y0, x1, _ = rect
    whole = rounded_rect(rect, radius).sdf

    def svg(rgb, alpha):
        r = number(radius)
        return (f'<path d="M{number(x0)} {number(bottom)}V{number(y0 + radius)}'
                f'A{r} {r} 0 0 1 {number(x0 + radius)} {number(y0)}H{number(x1 - radius)}'
                f'A{r} {r} 0 0 1 {number(x1)} {number(y0 + radius)}V{number(bottom)}Z"'
                f' {paint(rgb, alpha)}/>')

    return Shape(lambda x, y: max(whole(x, y), y - bottom), (x0, y0, x1, bottom), svg)


def ring(rect, radius, stroke):
    """The band of width `stroke` inside a rounded rectangle's edge."""
    outline = rounded_rect(rect, radius).sdf
    x0, y0, x1, y1 = rect
    h = stroke / 2

    def svg(rgb, alpha):
        return (f'<rect x="{number(x0 + h)}" y="{number(y0 + h)}" width="{number(x1 - x0 - stroke)}"'
                f' height="{number(y1 - y0 - stroke)}" rx="{number(radius - h)}" fill="none"'
                f' {paint(rgb, alpha, "stroke")} stroke-width="{number(stroke)}"/>')

    return Shape(lambda x, y: abs(outline(x, y) + h) - h, rect, svg)


def circle(cx, cy, r):
    def svg(rgb, alpha):
        return f'<circle cx="{number(cx)}" cy="{number(cy)}" r="{number(r)}" {paint(rgb, alpha)}/>'

    return Shape(lambda x, y: math.hypot(x - cx, y - cy) - r, (cx - r, cy - r, cx + r, cy + r), svg)


def segment(a, b, r):
    """A stroke of radius r from a to b with round ends."""
    (ax, ay), (bx, by) = a, b
    dx, dy = bx - ax, by - ay
    length2 = dx * dx + dy * dy

    def sdf(x, y):
        t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / length2))
        return math.hypot(x - ax - t * dx, y - ay - t * dy) - r

    def svg(rgb, alpha):
        return (f'<line x1="{number(ax)}" y1="{number(ay)}" x2="{number(bx)}" y2="{number(by)}"'
                f' {paint(rgb, alpha, "stroke")} stroke-width="{number(2 * r)}"'
                ' stroke-linecap="round"/>')

    bounds = (min(ax, bx) - r, min(ay, by) - r, max(ax, bx) + r, max(ay, by) + r)
    return Shape(sdf, bounds, svg)


def frame(canvas, rect, radius, border, title_height, title_rgb, body_rgb):
    """A window: outline, title bar and body, every edge on whole pixels."""
    x0, y0, x1, y1 = rect
    canvas.fill(rounded_rect(rect, radius), OUTLINE)
    inner = (x0 + border, y0 + border, x1 - border, y1 - border)
    inner_radius = max(0.0, radius - border)
    canvas.fill(rounded_rect(inner, inner_radius), body_rgb)
    # The title bar is the top of the inner shape, cut straight at its bottom edge.
    title_bottom = y0 + border + title_height
    canvas.fill(title_bar(inner, inner_radius, title_bottom), title_rgb)
    return inner, title_bottom


def draw(c):
    """The picture at the canvas's size. Coordinates are laid out on a 16-unit grid; at 16 pixels
    every unit is one pixel, and larger sizes add detail where it stays readable."""
    size = c.size
    u = size / 16

    def g(v):
        return round(v * u)

    border = max(1, round(size / 26))
    radius = 0.9 if size <= 16 else size / 22

    # The window behind.
    window = (g(0), g(1), g(12), g(11.5 if size > 16 else 11))
    inner, title_bottom = frame(c, window, radius, border, g(2.5) - border if size > 16 else 2,
                                WINDOW_TITLE, WINDOW_BODY)
    if size >= 32:
        # Its caption buttons and some lines of text.
        dot = max(1, g(0.8))
        right = inner[2] - g(0.7)
        top = inner[1] + (title_bottom - inner[1] - dot) // 2
        c.fill(rounded_rect((right - dot, top, right, top + dot), dot / 2), LIGHT, 0.9)
        line = max(1, g(0.55))
        for y, x1 in ((4.2, 10.5), (5.7, 8.5), (7.2, 4.2), (8.7, 3.6)):
            r = (inner[0] + g(0.8), g(y), g(x1), g(y) + line)
            c.fill(rounded_rect(r, line / 2), TEXT_LINE)

    # The dialog box in front, casting a shadow on the window.
    dialog = (g(4.5 if size > 16 else 5), g(6), g(16), g(16))
    if size > 16:
        dialog = (dialog[0], dialog[1], size - g(0.5), size - g(0.5))
    if size >= 48:
        off = g(0.35)
        c.shadow((dialog[0] + off, dialog[1] + off * 1.5, dialog[2] + off, dialog[3] + off * 1.5),
                 radius, g(0.9), 0.45)
    inner, title_bottom = frame(c, dialog, radius, border, g(2.5) - border if size > 16 else 2,
                                DIALOG_TITLE, DIALOG_BODY)
    if size >= 32:
        dot = max(1, g(0.8))
        right = inner[2] - g(0.7)
        top = inner[1] + (title_bottom - inner[1] - dot) // 2
        c.fill(rounded_rect((right - dot, top, right, top + dot), dot / 2), LIGHT, 0.9)

    # Its OK button, bottom right.
    if size <= 16:
        button = (10, 12, 14, 14)
    else:
        button = (inner[2] - g(4.6), inner[3] - g(2.4), inner[2] - g(0.8), inner[3] - g(0.8))
    c.fill(rounded_rect(button, 0.4 if size <= 16 else size / 64), BUTTON)

    if size >= 32:
        # An information sign and a line of message beside it.
        # At 32 pixels a radius of 2.5 centres the sign on a pixel, which keeps it round.
        r = 1.25 * u if size == 32 else g(1.25)
        cx, cy = inner[0] + g(0.6) + r, title_bottom + g(0.6) + r
        c.fill(circle(cx, cy, r), INFO)
        if size >= 48:
            w = max(1.5, r * 0.34)
            stem = (cx - w / 2, cy - r * 0.15, cx + w / 2, cy + r * 0.6)
            c.fill(rounded_rect(stem, w / 2.5), LIGHT)
            c.fill(circle(cx, cy - r * 0.48, w * 0.62), LIGHT)
        line = max(1, g(0.55))
        for i, x1 in enumerate((inner[2] - g(0.9), inner[2] - g(2.6))):
            y = round(cy - r * 0.55) + i * g(1.2)
            rr = (cx + r + g(0.7), y, x1, y + line)
            c.fill(rounded_rect(rr, line / 2), TEXT_LINE)
    if size >= 64:
        # "OK" on the button, drawn as strokes.
        bw, bh = button[2] - button[0], button[3] - button[1]
        stroke = max(1.2, bh * 0.12)
        h = bh * 0.56
        top, bottom = button[1] + (bh - h) / 2, button[1] + (bh + h) / 2
        ox = button[0] + bw * 0.37
        c.fill(ring((ox - h * 0.45, top, ox + h * 0.45, bottom), h * 0.45, stroke), LIGHT)
        kx = button[0] + bw * 0.58
        for a, b in (((kx, top), (kx, bottom)),
                     ((kx + h * 0.62, top), (kx + stroke * 0.3, (top + bottom) / 2)),
                     ((kx + stroke * 0.9, (top + bottom) / 2 - stroke * 0.3),
                      (kx + h * 0.66, bottom))):
            c.fill(segment(a, b, stroke / 2), LIGHT)
    return c


def png(size, rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    raw = b"".join(b"\0" + row for row in rows)
    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9))
            + chunk(b"IEND", b""))


def dib(size, rows):
    """A 32-bit bitmap as icons store it: bottom-up BGRA, height doubled, then the AND mask."""
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    pixels = bytearray()
    mask = bytearray()
    mask_stride = ((size + 31) // 32) * 4
    for row in reversed(rows):
        bits = bytearray(mask_stride)
        for x in range(size):
            r, g, b, a = row[4 * x:4 * x + 4]
            pixels += bytes((b, g, r, a))
            if a == 0:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bits
    return header + bytes(pixels) + bytes(mask)


def ico(images):
    """images: (size, data, is_png) in directory order."""
    directory = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    body = b""
    for size, data, _ in images:
        side = 0 if size == 256 else size
        directory += struct.pack("<BBBBHHII", side, side, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
        body += data
    return directory + body


def icns(pngs):
    # 48 has no PNG entry type in the format; the others cover it.
    entries = b"".join(ICNS_TYPES[size] + struct.pack(">I", 8 + len(data)) + data
                       for size, data in pngs if size in ICNS_TYPES)
    return b"icns" + struct.pack(">I", 8 + len(entries)) + entries


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def main():
    out = os.path.dirname(os.path.abspath(__file__))
    if len(sys.argv) > 1:
        out = os.path.abspath(sys.argv[1])
    images, pngs = [], []
    for size in DESKTOP_SIZES:
        rows = draw(Canvas(size)).rgba_rows()
        encoded = png(size, rows)
        write(os.path.join(out, "icons", "hicolor", f"{size}x{size}", "apps", APP_ID + ".png"),
              encoded)
        if size in SIZES:
            pngs.append((size, encoded))
            images.append((size, encoded if size == 256 else dib(size, rows), size == 256))
    write(os.path.join(out, "MAINICON.ico"), ico(images))
    write(os.path.join(out, "project1.icns"), icns(pngs))
    write(os.path.join(out, "icons", "hicolor", "scalable", "apps", APP_ID + ".svg"),
          draw(SvgCanvas(256)).document().encode())


if __name__ == "__main__":
    main()
