#!/usr/bin/env python3
"""Writes the account module's resource pictures into data/NRVActiveUserResources.bundle/.

The toggle button's caps, middles and check mark and the nine parts of the text box, and in the
brand folder "malvik/" the agreement web view's six strip pieces, its two strip logos and the terms
screens' logo, each at scale 1 and as "@2x" at scale 2: generated pictures (mostly flat colours with
a darker edge), so the controls have real files to look up and decode. The strip pieces are a
wooden board with a gold inlay, its end pieces rounded and studded; the bottom strip's logo is a
gold ornament. The top strip's logo is drawn art (the game's name on a plaque): files of it already
there are kept. Run it from the repository's top folder:

    python3 tools/make_account_images.py [out_dir]
"""
import os
import sys

from png_rgba import averaged, png


def darker(c):
    return tuple(max(0, v - 60) for v in c[:3]) + (c[3],)


def flat(fill, edges):
    """A flat picture with a one-pixel darker line on the named edges ("t", "b", "l", "r")."""
    def make(w, h, s):
        def pixel(x, y):
            on_edge = (("t" in edges and y < s) or ("b" in edges and y >= h - s) or
                       ("l" in edges and x < s) or ("r" in edges and x >= w - s))
            return darker(fill) if on_edge else fill
        return png(w, h, pixel)
    return make


def lighten(c, t):
    return tuple(int(v + (255 - v) * t) for v in c[:3]) + (c[3],)


def shade(c, t):
    return tuple(int(v * (1 - t)) for v in c[:3]) + (c[3],)


def mix(a, b, t):
    return tuple(int(a[i] + (b[i] - a[i]) * t) for i in range(4))


def supersampled(w, h, s, sample):
    """PNG bytes of a picture of w x h pixels at scale s; sample(u, v) gives the (r, g, b, a) of a
    point in points."""
    return averaged(w, h, lambda x, y: sample(x / s, y / s))


def board(end):
    """A piece of the agreement strips' wooden board, the same in every column of the middle piece
    (end ""), which the strip stretches: a dark line along the top and bottom, lit just below the
    top, shaded toward the bottom and a thin gold inlay inside the edge. An end piece ("l" or "r")
    closes the board on its outer side with rounded corners, the edge and the inlay turning round
    them, and carries a brass stud."""
    radius, inlay = 4.0, 3.5

    def make(w, h, s):
        width, height = w / s, h / s

        def sample(u, v):
            if end == "r":
                u = width - u
            # Depth inside the board's outline (rounded on the outer side of an end piece).
            if end and u < radius and (v < radius or v > height - radius):
                cy = radius if v < radius else height - radius
                depth = radius - ((u - radius) ** 2 + (v - cy) ** 2) ** 0.5
            else:
                depth = min(v, height - v, u) if end else min(v, height - v)
            if depth < 0:
                return (0, 0, 0, 0)
            if end:
                d = ((u - width * 0.68) ** 2 + (v - height / 2) ** 2) ** 0.5
                if d < 1.9:
                    stud = lighten(GOLD, 0.45) if (u < width * 0.68 and v < height / 2) else GOLD
                    return darker(GOLD) if d > 1.4 else stud
            if depth < 1:
                return darker(STRIP)
            if inlay <= depth < inlay + 1:
                return GOLD
            if v < 2:
                return lighten(STRIP, 0.3)
            return mix(lighten(STRIP, 0.12), shade(STRIP, 0.2), v / height)
        return supersampled(w, h, s, sample)
    return make


def ornament(w, h, s):
    """The bottom strip's mark: a gold diamond between two bars that taper toward the ends, each
    ending in a dot, with a dark outline; the game's name stands on the top strip only."""
    width, height = w / s, h / s
    cx, cy = width / 2, height / 2
    half = height / 2 - 1

    def inside(u, v, grow):
        # The diamond, the bars (thicker toward the diamond) and the two end dots, grown by grow.
        if abs(u - cx) + abs(v - cy) * (half / half) <= half + grow:
            return True
        span = cx - half - 4
        t = (abs(u - cx) - half + 1) / span
        if 0 <= t <= 1 and abs(v - cy) <= 0.6 + 1.4 * (1 - t) + grow:
            return True
        for ex in (2.5, width - 2.5):
            if ((u - ex) ** 2 + (v - cy) ** 2) ** 0.5 <= 1.8 + grow:
                return True
        return False

    def sample(u, v):
        if inside(u, v, -0.8):
            if abs(u - cx) + abs(v - cy) <= half * 0.45:
                return darker(STRIP)
            return lighten(GOLD, 0.3) if v < cy else GOLD
        if inside(u, v, 0):
            return darker(STRIP)
        return (0, 0, 0, 0)
    return supersampled(w, h, s, sample)


def check(w, h, s):
    """A green tick on a clear ground."""
    green = (40, 170, 70, 255)
    clear = (0, 0, 0, 0)
    def pixel(x, y):
        u, v = x / w, y / h
        # The short stroke down to the corner of the tick, then the long stroke up.
        on = (0.15 <= u <= 0.45 and abs((v - 0.5) - (u - 0.15)) < 0.12) or \
             (0.4 <= u <= 0.9 and abs((0.8 - v) - (u - 0.4) * 1.3) < 0.12)
        return green if on else clear
    return png(w, h, pixel)


OFF = (226, 226, 226, 255)
ON = (52, 120, 205, 255)
BOARD = (190, 190, 190, 255)
STRIP = (120, 84, 52, 255)
LOGO = (214, 170, 60, 255)
GOLD = (206, 160, 64, 255)

# name: (width, height in points, maker)
PICTURES = {
    "00_btn_default_l": (10, 30, flat(OFF, "tbl")),
    "00_btn_default_r": (10, 30, flat(OFF, "tbr")),
    "00_btn_default_m_1": (10, 30, flat(OFF, "tb")),
    "00_btn_select_l": (10, 30, flat(ON, "tbl")),
    "00_btn_select_r": (10, 30, flat(ON, "tbr")),
    "00_btn_select_m_1": (10, 30, flat(ON, "tb")),
    "00_check_btn": (25, 24, check),
    "00_board_textbox_center_top": (11, 11, flat(BOARD, "t")),
    "00_board_textbox_center_down": (11, 11, flat(BOARD, "b")),
    "00_board_textbox_edge_1": (11, 11, flat(BOARD, "tl")),
    "00_board_textbox_edge_2": (11, 11, flat(BOARD, "tr")),
    "00_board_textbox_edge_3": (11, 11, flat(BOARD, "bl")),
    "00_board_textbox_edge_4": (11, 11, flat(BOARD, "br")),
    "00_board_textbox_side_left": (11, 11, flat(BOARD, "l")),
    "00_board_textbox_side_right": (11, 11, flat(BOARD, "r")),
    "malvik/00_board_top_l": (10, 35, board("l")),
    "malvik/00_board_top_m": (10, 35, board("")),
    "malvik/00_board_top_r": (10, 35, board("r")),
    "malvik/00_board_down_l": (10, 35, board("l")),
    "malvik/00_board_down_m": (10, 35, board("")),
    "malvik/00_board_down_r": (10, 35, board("r")),
    "malvik/00_board_top_logo": (120, 30, flat(LOGO, "tblr")),
    "malvik/00_board_down_logo": (80, 20, ornament),
    "malvik/logo": (100, 25, flat(LOGO, "tblr")),
}


# Drawn pictures: written plain only where they are missing.
DRAWN = {"malvik/00_board_top_logo"}


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join("data", "NRVActiveUserResources.bundle")
    os.makedirs(out, exist_ok=True)
    for name, (w, h, make) in sorted(PICTURES.items()):
        for scale, suffix in ((1, ""), (2, "@2x")):
            path = os.path.join(out, name + suffix + ".png")
            if name in DRAWN and os.path.exists(path):
                continue
            os.makedirs(os.path.dirname(path), exist_ok=True)
            data = make(w * scale, h * scale, scale)
            tmp = path + ".tmp"
            with open(tmp, "wb") as f:
                f.write(data)
            os.replace(tmp, path)
    print("wrote %d pictures into %s" % (2 * len(PICTURES), out))


if __name__ == "__main__":
    main()
