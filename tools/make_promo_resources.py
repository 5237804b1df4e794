#!/usr/bin/env python3
"""Writes the promotion module's resource bundle.

data/TindralResource.bundle/ gets Info.plist (bundle version "2": the pictures are drawn at the
design size, so the pop-up view keeps its scale factor 1.0) and the nine plain generated
pictures of the pop-up frame, each of a size of its own: the frame outline, the do-not-show box
(not ticked, ticked) and the close box, each in a portrait and a wide set, and the full-screen
page's close button. Run it from the repository's top folder:

    python3 tools/make_promo_resources.py [data_dir]
"""
import os
import sys

from png_rgba import png


CLEAR = (0, 0, 0, 0)
FRAME = (58, 64, 82, 255)
PAPER = (246, 246, 246, 255)
WHITE = (255, 255, 255, 255)
RED = (196, 52, 52, 255)


def outline(w, h):
    """A frame ten points wide around a clear middle, its corners rounded."""
    def pixel(x, y):
        r = 14
        cx = min(max(x, r), w - 1 - r)
        cy = min(max(y, r), h - 1 - r)
        if (x - cx) ** 2 + (y - cy) ** 2 > r * r:
            return CLEAR
        if 10 <= x < w - 10 and 10 <= y < h - 10:
            return CLEAR
        return FRAME
    return png(w, h, pixel)


def box(ticked):
    """A strip with a square box at its left, with a tick when ticked."""
    def make(w, h):
        s = h - 6

        def pixel(x, y):
            if 3 <= x < 3 + s and 3 <= y < 3 + s:
                if x in (3, 2 + s) or y in (3, 2 + s):
                    return FRAME
                u, v = (x - 3) / s, (y - 3) / s
                if ticked and (abs(v - (0.5 + (u - 0.2))) < 0.12 and u < 0.45 or abs(v - (0.75 - (u - 0.45) * 1.2)) < 0.12 and u >= 0.45):
                    return RED
                return WHITE
            return PAPER
        return png(w, h, pixel)
    return make


def close_box(w, h):
    """A dark button with a white cross in its middle."""
    def pixel(x, y):
        u, v = (x + 0.5) / w * (w / h), (y + 0.5) / h
        c = w / h / 2
        if abs(u - c) < 0.3 and 0.2 < v < 0.8 and (abs((u - c) - (v - 0.5)) < 0.07 or abs((u - c) + (v - 0.5)) < 0.07):
            return WHITE
        return FRAME
    return png(w, h, pixel)


def native_close(w, h):
    """A round dark badge with a white cross."""
    def pixel(x, y):
        u, v = (x + 0.5) / w, (y + 0.5) / h
        if (u - 0.5) ** 2 + (v - 0.5) ** 2 > 0.25:
            return CLEAR
        if 0.28 < u < 0.72 and (abs(u - v) < 0.07 or abs(u + v - 1) < 0.07):
            return WHITE
        return FRAME
    return png(w, h, pixel)


PICTURES = [
    ("0_length_outline.png", 246, 428, outline),
    ("0_wide_outline.png", 421, 253, outline),
    ("1_length_box_check_d.png", 120, 22, box(False)),
    ("1_length_box_check_s.png", 122, 22, box(True)),
    ("1_wide_box_check_d.png", 180, 26, box(False)),
    ("1_wide_box_check_s.png", 182, 26, box(True)),
    ("2_length_box_close.png", 64, 22, close_box),
    ("2_wide_box_close.png", 84, 26, close_box),
    ("btn_native_X.png", 32, 32, native_close),
]

INFO = """<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
\t<key>CFBundleIdentifier</key>
\t<string>com.malvik.TindralResource</string>
\t<key>CFBundleVersion</key>
\t<string>2</string>
</dict>
</plist>
"""


def main():
    data = sys.argv[1] if len(sys.argv) > 1 else "data"
    out = os.path.join(data, "TindralResource.bundle")
    os.makedirs(out, exist_ok=True)
    with open(os.path.join(out, "Info.plist"), "w", encoding="utf-8") as f:
        f.write(INFO)
    for name, w, h, make in PICTURES:
        with open(os.path.join(out, name), "wb") as f:
            f.write(make(w, h))


if __name__ == "__main__":
    main()
