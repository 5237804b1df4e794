#!/usr/bin/env python3
"""Draws natural outlines over the plain cells of the sample maps, as layer tiles.

A map's grid says where its pond's shallows and deep water lie, where a sand or dirt patch lies
and where its wood stands; those cells keep their base tiles and flags. This script paints a
natural outline over them, each map's pictures listed in MAPS: a pond's open water stays on its
deep (blocked) cells, with a ragged edge, a light rim along the shore, a deep middle, lily pads
and reeds, and its shallows, where walkers go, become a muddy bank fraying into grass; the sand
patch a wavy, frayed edge that bleeds into the grass around it and stones strewn over it; the
dirt patch an edge frayed by grass; the wood's edge crowns of several sizes standing at several
depths, grass between them. Each cell's share of the picture
becomes a layer tile of `data/sprites/tiles.json` (named `<map>_art.N`, the maps' art following
each other from id FIRST_ID), and each cell its own legend character, letters beyond ASCII where
the plain ones run out.

Run it again after moving a pond, a patch or the wood in a grid: it reads the cells back from the
base tiles, so it can be run any number of times.

    python3 tools/make_map_art.py [data]
"""

import json
import math
import os
import sys

FIRST_ID = 184
LAST_ID = 1458  # the palette groups start at 1459
CELL = 16

# Palette indices of the tile groups (data/sprites/tiles.json "palettes").
G = {"grass": 1, "grass_dark": 2, "grass_light": 3, "dirt": 4, "dirt_dark": 5, "flower": 6, "flower2": 7,
     "leaf_dark": 8, "outline": 9}
W = {"water": 1, "water_dark": 2, "water_light": 3, "foam": 4, "sand": 5, "sand_dark": 6}
S = {"sand": 1, "sand_dark": 2, "sand_light": 3, "rock": 4, "rock_dark": 5}


def noise(x, y, seed):
    """A fixed pseudo-random value in [0, 1) for a pixel of the map."""
    h = (x * 374761393 + y * 668265263 + seed * 2147483647) & 0xFFFFFFFF
    h = ((h ^ (h >> 13)) * 1274126177) & 0xFFFFFFFF
    return ((h ^ (h >> 16)) & 0xFFFF) / 65536.0


def rounded_rect(px, py, cx, cy, hx, hy, r):
    """Signed distance from a rounded rectangle (negative inside)."""
    qx, qy = abs(px - cx) - hx + r, abs(py - cy) - hy + r
    outside = math.hypot(max(qx, 0.0), max(qy, 0.0))
    return outside + min(max(qx, qy), 0.0) - r


def cells_of(grid, ch):
    return [(x, y) for y, row in enumerate(grid) for x, c in enumerate(row) if c == ch]


def box(cells):
    xs = [x for x, _ in cells]
    ys = [y for _, y in cells]
    return min(xs) * CELL, min(ys) * CELL, (max(xs) + 1) * CELL, (max(ys) + 1) * CELL


def grass(x, y):
    n = noise(x, y, 1)
    if n < 0.08:
        return G["grass_dark"]
    if n < 0.12:
        return G["grass_light"]
    if n < 0.125:
        return G["flower"]
    return G["grass"]


def sand(x, y):
    n = noise(x, y, 3)
    return S["sand_dark"] if n < 0.09 else S["sand_light"] if n < 0.15 else S["sand"]


class Pond:
    """Materials of the pond's pixels: what to draw over its walkable rim and its blocked water.

    The open water lies inside the blocked cells only, with a ragged edge that never reaches their
    sides, so that wherever a walker may stand the ground reads as ground: a muddy bank along the
    water, a frayed grass edge beyond it, wet sand here and there, and reeds where the blocked
    cells' corners stay dry. A light rim runs along the shore, the deep middle keeps the base
    tile's water, and lily pads float on it."""

    def __init__(self, grid, deep):
        x0, y0, x1, y1 = box(cells_of(grid, deep))
        self.water = ((x0 + x1) // 2, (y0 + y1) // 2, (x1 - x0) // 2, (y1 - y0) // 2)
        cx, cy, hx, hy = self.water
        self.deep = (cx, cy, hx - 11, hy - 10)
        # Lily pads on the water, reeds in the blocked corners and a few tufts along the bank,
        # placed by hand around the pond.
        self.pads = [(cx - hx + 18, cy + 2), (cx + hx - 20, cy + hy - 15), (cx + hx - 24, cy - hy + 13)]
        self.reeds = [(x0 + 5, y0 + 9), (x1 - 6, y0 + 8), (x0 + 6, y1 - 1), (x1 - 5, y1 - 2),
                      (cx - 14, y0 + 1), (cx + hx // 2, y1 + 2)]
        # Patches of wet sand on the bank (centre, radii).
        self.sands = [(cx + hx // 3, y0 - 4, 8, 3), (x0 - 4, cy + 6, 3, 6), (cx - hx // 2, y1 + 4, 7, 3)]

    def shore(self, x, y):
        """Signed distance from the water's edge (negative in the water); the edge keeps at least
        a pixel inside the blocked cells."""
        cx, cy, hx, hy = self.water
        inset = (4.0 + 2.4 * math.sin(0.11 * x + 0.5) + 2.0 * math.sin(0.14 * y + 1.3) + 1.0 * math.sin(0.27 * (x - y))
                 + 0.6 * math.sin(0.41 * x + 0.23 * y))
        r = min(hx, hy) * 0.85
        return rounded_rect(x + 0.5, y + 0.5, cx, cy, hx, hy, r) + max(inset, 1.0)

    def bank(self, x, y):
        """How far the mud reaches out from the water's edge."""
        return (12.0 + 3.0 * math.sin(0.09 * x + 1.1) + 2.5 * math.sin(0.12 * y + 0.2) + 1.2 * math.sin(0.23 * (x + y))
                + (noise(x, y, 15) - 0.5) * 2.0)

    def depth(self, x, y):
        cx, cy, hx, hy = self.deep
        wobble = (2.0 * math.sin(0.11 * x + 2.0) + 1.6 * math.sin(0.16 * y) + 1.0 * math.sin(0.09 * (x + y) + 1.0)
                  + 0.6 * math.sin(0.33 * x - 0.2 * y))
        return rounded_rect(x + 0.5, y + 0.5, cx, cy, max(hx, 4), max(hy, 4), min(max(hx, 4), max(hy, 4)) * 0.8) + wobble

    def reed(self, x, y):
        """A reed's pixel over (x, y), if any: stalks of several heights with dark heads."""
        for rx, ry in self.reeds:
            dx, dy = x - rx, y - ry
            if -4 <= dx <= 4 and -10 <= dy <= 0 and dx % 2 == 0 and noise(rx + dx, ry, 9) < 0.85:
                top = ry - 5 - int(noise(rx + dx, 1, 9) * 5)
                if y == top or y == top + 1:
                    return G["dirt_dark"]
                if y > top + 1:
                    return G["leaf_dark"] if dx % 4 == 0 else G["grass_dark"]
        return 0

    def pixel(self, x, y, base):
        """(ground index, water index) drawn over a pixel whose cell is `base` (rim or water)."""
        r = self.reed(x, y)
        if r:
            return r, 0
        d = self.shore(x, y)
        if d >= 0:
            reach = self.bank(x, y)
            if d < 1.2:
                return G["dirt_dark"], 0
            for sx, sy, rx, ry in self.sands:
                e = ((x + 0.5 - sx) / rx) ** 2 + ((y + 0.5 - sy) / ry) ** 2 + (noise(x, y, 16) - 0.5) * 0.6
                if e <= 1.0 and d < reach + 2:
                    n = noise(x, y, 17)
                    if n < 0.75:
                        return 0, (W["sand_dark"] if n < 0.3 else W["sand"])
                    return G["dirt"], 0
            if d < reach:
                n = noise(x, y, 4)
                if d > 4 and n > 0.96:
                    return G["grass_dark"], 0  # a tuft in the mud
                return (G["dirt_dark"] if n < 0.22 or d < 2.4 and n < 0.6 else G["dirt"]), 0
            if d < reach + 1.6 and (x + y) % 2 == 0:
                return G["grass_dark"], 0
            if d < reach + 3.5 and noise(x, y, 18) < 0.15:
                return G["dirt"], 0
            return grass(x, y), 0
        for px, py in self.pads:
            e = ((x - px) / 4.5) ** 2 + ((y - py) / 3.2) ** 2
            if e <= 1.0:
                notch = x > px and abs(y - py) <= (x - px) / 2
                if not notch:
                    return (G["grass_light"] if x < px - 1 and y < py else G["grass"]), 0
            elif e <= 1.6 and y > py:
                return 0, W["water"]
        if d > -1.5:
            return 0, (W["foam"] if noise(x, y, 5) < 0.3 else W["water_light"])
        if d > -3.2 + noise(x, y, 19) * 1.5:
            return 0, W["water_light"] if noise(x, y, 2) > 0.1 else W["water"]
        k = self.depth(x, y)
        if k < -1.5:
            return 0, 0
        if k < 0 or (k < 1.5 and (x + y) % 2 == 0):
            return 0, (W["water_light"] if noise(x, y, 6) < 0.04 else W["water"])
        return 0, (W["water_light"] if noise(x, y, 7) < 0.3 else W["water"])


class SandPatch:
    """Materials of the sand patch's pixels: grass over sand cells, sand and stones over any."""

    def __init__(self, grid):
        x0, y0, x1, y1 = box(cells_of(grid, "s"))
        self.rect = ((x0 + x1) // 2, (y0 + y1) // 2, (x1 - x0) // 2, (y1 - y0) // 2)
        cx, cy, hx, hy = self.rect
        # Stones (centre, radii) strewn by hand: big ones apart, pebbles between.
        self.stones = [(cx - 38, cy - 20, 6, 4), (cx - 16, cy + 8, 4, 3), (cx + 24, cy - 30, 5, 4),
                       (cx + 44, cy + 18, 7, 5), (cx - 60, cy + 34, 4, 3), (cx + 6, cy + 44, 5, 3),
                       (cx - 8, cy - 48, 3, 2), (cx + 58, cy - 8, 3, 2), (cx - 44, cy + 2, 2, 2),
                       (cx + 30, cy + 4, 2, 1), (cx - 26, cy + 52, 2, 2), (cx + 14, cy - 12, 1, 1),
                       (cx - 70, cy - 36, 2, 1), (cx + 72, cy + 40, 2, 2), (cx - 2, cy + 24, 1, 1)]

    def edge(self, x, y):
        cx, cy, hx, hy = self.rect
        wobble = (4.5 * math.sin(0.071 * x + 0.4) + 3.5 * math.sin(0.093 * y + 2.1) + 2.5 * math.sin(0.05 * (x + y))
                  + 1.5 * math.sin(0.21 * (x - y)))
        return rounded_rect(x + 0.5, y + 0.5, cx, cy, hx - 6, hy - 6, 40) + wobble

    def is_sand(self, x, y):
        d = self.edge(x, y) + (noise(x, y, 8) - 0.5) * 7.0
        return d < 0

    def stone(self, x, y):
        for sx, sy, rx, ry in self.stones:
            dx, dy = (x + 0.5 - sx) / rx, (y + 0.5 - sy) / ry
            if dx * dx + dy * dy <= 1.0:
                if rx <= 1:
                    return S["rock_dark"]
                if dx + dy > 0.7:
                    return S["rock_dark"]
                if dx + dy < -0.8 and rx > 2:
                    return S["sand_light"]
                return S["rock"]
        for sx, sy, rx, ry in self.stones:
            dx, dy = (x - 0.5 - sx) / rx, (y - 0.5 - sy) / ry
            if dx * dx + dy * dy <= 1.0:
                return S["sand_dark"]  # the stone's shadow falls to the south-east
        return 0

    def pixel(self, x, y, base):
        """(ground index, sand index) drawn over a pixel whose cell is `base` ("s" or ".")."""
        if not self.is_sand(x, y):
            return (grass(x, y) if base == "s" else 0), 0
        s = self.stone(x, y)
        if s:
            return 0, s
        if base == "s":
            # Grass tufts straggle in near the edge.
            if self.edge(x, y) > -5 and noise(x, y, 10) < 0.12:
                return G["grass_dark"] if noise(x, y, 11) < 0.5 else G["grass"], 0
            return 0, 0
        return 0, sand(x, y)


class DirtPatch:
    """Materials of the dirt patch's pixels: grass frays in over the rim of its cells.

    The edge wobbles with a period of two cells along each side, so that the cells of a straight
    run repeat and the field stays within the tiles one map may load."""

    PERIOD = 2 * CELL

    def __init__(self, grid, dirt):
        x0, y0, x1, y1 = box(cells_of(grid, dirt))
        self.rect = ((x0 + x1) // 2, (y0 + y1) // 2, (x1 - x0) // 2, (y1 - y0) // 2)
        self.dirt = dirt

    def edge(self, x, y):
        cx, cy, hx, hy = self.rect
        u, v = 2 * math.pi * x / self.PERIOD, 2 * math.pi * y / self.PERIOD
        wobble = 2.6 * math.sin(u + 0.4) + 1.4 * math.sin(2 * u + 1.9) + 2.6 * math.sin(v + 2.1) + 1.4 * math.sin(2 * v + 0.3)
        return rounded_rect(x + 0.5, y + 0.5, cx, cy, hx - 7, hy - 7, 24) + wobble

    def pixel(self, x, y, base):
        """(ground index, nothing) drawn over a pixel of a dirt cell."""
        px, py = x % self.PERIOD, y % self.PERIOD
        d = self.edge(x, y) + (noise(px, py, 12) - 0.5) * 5.0
        if d < -2.0:
            return 0, 0
        if d < 0:
            return G["dirt_dark"] if noise(px, py, 13) < 0.5 else 0, 0
        if d < 1.5 and (px + py) % 2 == 0:
            return G["grass_dark"], 0
        n = noise(px, py, 14)
        if n < 0.02:
            return G["flower"], 0
        if n < 0.03:
            return G["flower2"], 0
        return grass(px, py), 0


class WoodsEdge:
    """The wood's outer trees where the wood meets open ground: crowns of several sizes at
    several depths, a strip of grass in front of them, so the wood's edge runs ragged instead of
    along the cells. Only the wood's cells are drawn over; the pattern repeats every three cells
    along a side."""

    PERIOD = 3 * CELL
    # (place along the side, depth of the centre from the wood's edge, radius) in one period.
    CROWNS = [(4, 7, 7), (14, 12, 4), (21, 9, 5), (31, 7, 7), (41, 12, 4), (46, 10, 3)]

    def __init__(self, grid, wood, ground):
        self.wood = wood
        self.open = {(x, y) for y, row in enumerate(grid) for x, c in enumerate(row) if c in ground}
        self.crowns = []  # (centre x, centre y, radius)
        for (ox, oy) in self.open:
            for dx, dy in ((0, -1), (0, 1), (-1, 0), (1, 0)):
                tx, ty = ox + dx, oy + dy
                if not (0 <= ty < len(grid) and 0 <= tx < len(grid[0])) or grid[ty][tx] != wood:
                    continue
                # The side between the open cell and the wood's cell, and the way into the wood.
                if dx == 0:
                    line = (oy + (1 if dy > 0 else 0)) * CELL
                    for k in range(ox * CELL // self.PERIOD - 1, (ox + 1) * CELL // self.PERIOD + 1):
                        for at, depth, r in self.CROWNS:
                            s = k * self.PERIOD + at
                            if ox * CELL <= s < (ox + 1) * CELL:
                                self.crowns.append((s + 0.5, line + dy * depth, r))
                else:
                    line = (ox + (1 if dx > 0 else 0)) * CELL
                    for k in range(oy * CELL // self.PERIOD - 1, (oy + 1) * CELL // self.PERIOD + 1):
                        for at, depth, r in self.CROWNS:
                            s = k * self.PERIOD + at
                            if oy * CELL <= s < (oy + 1) * CELL:
                                self.crowns.append((line + dx * depth, s + 0.5, r))
        # Deeper crowns first: the outer ones overlap them.
        self.crowns.sort(key=lambda c: -self.depth(c[0], c[1]))

    def depth(self, x, y):
        """Distance from a point to the nearest open cell."""
        cx, cy = int(x // CELL), int(y // CELL)
        best = 99.0
        for oy in range(cy - 2, cy + 3):
            for ox in range(cx - 2, cx + 3):
                if (ox, oy) in self.open:
                    ddx = max(ox * CELL - x, 0.0, x - (ox + 1) * CELL)
                    ddy = max(oy * CELL - y, 0.0, y - (oy + 1) * CELL)
                    best = min(best, math.hypot(ddx, ddy))
        return best

    def pixel(self, x, y, base):
        """(ground index, nothing) drawn over a pixel of a wood's cell."""
        px, py = x + 0.5, y + 0.5
        hit = None
        for c in self.crowns:
            if abs(c[0] - px) <= c[2] and abs(c[1] - py) <= c[2] and (c[0] - px) ** 2 + (c[1] - py) ** 2 <= c[2] ** 2:
                hit = c
        if hit:
            cx, cy, r = hit
            dx, dy = px - cx, py - cy
            e = math.hypot(dx, dy)
            if e > r - 1.3:
                return G["leaf_dark"], 0
            hx, hy = dx + r * 0.35, dy + r * 0.4
            if abs(hx + 0.5) <= 1 and abs(hy) <= 0.5 and r >= 6:
                return G["grass_light"], 0
            if (hx / (r * 0.45)) ** 2 + (hy / (r * 0.38)) ** 2 <= 1.0:
                return G["grass"], 0
            if dx + dy > r * 0.9 and (x + y) % 2 == 0:
                return G["leaf_dark"], 0
            return G["grass_dark"], 0
        d = self.depth(px, py)
        s = (x if self.depth(px, py - CELL) < d or self.depth(px, py + CELL) < d else y) % self.PERIOD
        w = 2 * math.pi * s / self.PERIOD
        reach = 10.5 + 1.5 * math.sin(w + 0.7) + 1.2 * math.sin(3 * w + 2.0)
        if d >= reach:
            return 0, 0
        for cx, cy, r in self.crowns:
            if (cx - px + 2) ** 2 + (cy - py + 2) ** 2 <= r * r:
                return G["leaf_dark"] if d > reach - 1.5 else G["grass_dark"], 0  # a crown's shadow
        if d > reach - 1.2:
            return G["outline"], 0
        return grass(x % self.PERIOD, y % self.PERIOD), 0


def render(picture, x0, y0, base):
    """The cell's pixels of both layers as hex rows ('.' empty), None for an empty layer."""
    layers = [[], []]
    for y in range(y0, y0 + CELL):
        rows = [[], []]
        for x in range(x0, x0 + CELL):
            for i, v in enumerate(picture.pixel(x, y, base)):
                rows[i].append("%x" % v if v else ".")
        for i in range(2):
            layers[i].append("".join(rows[i]))
    return [l if any(c != "." for r in l for c in r) else None for l in layers]


def key_chars(used):
    """Legend characters for the art's cells: Latin letters with marks, then Greek and Cyrillic."""
    for ranges in ((0x100, 0x17F), (0x391, 0x3A9), (0x3B1, 0x3C9), (0x410, 0x44F)):
        for c in range(ranges[0], ranges[1] + 1):
            ch = chr(c)
            if ch not in used and ch.isalpha():
                yield ch


def pond_map(file, name, what):
    """A map whose only picture is a pond on the town tiles' plain cells: "~" its shallows, "W" its
    water."""
    return {"file": file, "name": name, "what": what,
            "plain": {".": {"tile": 15}, "~": {"tile": 16}, "W": {"tile": 10, "blocked": True}},
            "retired": {},
            "pictures": [(lambda grid: Pond(grid, "W"), ("ground", "water"), "~", "~W")]}


MAPS = [
    {
        "file": "1_field.json",
        "name": "field_art",
        "what": "the field's pond, sand patch, dirt patch and the edge of its wood",
        # Plain cells the art is drawn over: legend character -> its legend entry.
        "plain": {".": {"tile": 28}, "b": {"tile": 156}, "c": {"tile": 173, "blocked": True}, "s": {"tile": 33},
                  "d": {"tile": 30}, "T": {"tile": 51, "blocked": True}},
        # The stones of the old sand patch were a layer over sand: now the script strews them.
        "retired": {"r": "s"},
        # Pictures: (maker, groups of its two layers, the cells whose box it covers, the cells it draws over).
        "pictures": [(lambda grid: Pond(grid, "c"), ("ground", "water"), "b", "bc"),
                     (SandPatch, ("ground", "sand"), "s", ".s"),
                     (lambda grid: DirtPatch(grid, "d"), ("ground", "ground"), "d", "d"),
                     (lambda grid: WoodsEdge(grid, "T", ".e"), ("ground", "ground"), "T", "T")],
    },
    pond_map("0_town.json", "town_art", "the town's pond"),
    pond_map("134_meadow.json", "meadow_art", "the meadow's pond"),
]


def paint(spec, map_path, first_id):
    """Draws one map's pictures; returns its sprites [(group, rows)], numbered from first_id."""
    with open(map_path, encoding="utf-8") as f:
        m = json.load(f)
    plain = spec["plain"]

    # Read the plain cells back from the legend: earlier art becomes its base character again.
    legend = m["legend"]
    back = {}
    for k, v in legend.items():
        if k == "//" or k.isascii():
            continue
        bare = {ik: iv for ik, iv in v.items() if ik != "layer"}
        for ch, entry in plain.items():
            if bare == entry:
                back[k] = ch
        if k not in back:
            raise SystemExit("%s: legend %r is not a cell this script draws" % (map_path, k))
    back.update(spec["retired"])
    grid = ["".join(back.get(c, c) for c in row) for row in m["grid"]]
    for k in list(legend):
        if k in back:
            del legend[k]

    areas = []
    for make, groups, chars, bases in spec["pictures"]:
        picture = make(grid)
        x0, y0, x1, y1 = box(cells_of(grid, chars))
        areas.append((picture, groups, bases, x0 // CELL - 1, y0 // CELL - 1, x1 // CELL + 1, y1 // CELL + 1))

    sprites = []  # (group, rows)
    sprite_ids = {}
    cell_keys = {}
    chars = key_chars(set("".join(grid)) | set(legend))
    rows = [list(r) for r in grid]
    for picture, groups, bases, cx0, cy0, cx1, cy1 in areas:
        for cy in range(max(cy0, 0), min(cy1 + 1, len(grid))):
            for cx in range(max(cx0, 0), min(cx1 + 1, len(grid[0]))):
                base = grid[cy][cx]
                if base not in bases:
                    continue
                layer_ids = []
                for group, pixels in zip(groups, render(picture, cx * CELL, cy * CELL, base)):
                    if pixels is None:
                        continue
                    sig = (group, tuple(pixels))
                    if sig not in sprite_ids:
                        sprite_ids[sig] = first_id + len(sprites)
                        sprites.append(sig)
                    layer_ids.append(sprite_ids[sig])
                if not layer_ids:
                    continue
                if rows[cy][cx] != base:
                    raise SystemExit("%s: cell (%d, %d) lies in two pictures" % (map_path, cx, cy))
                cell = (base, tuple(layer_ids))
                if cell not in cell_keys:
                    cell_keys[cell] = next(chars)
                    entry = dict(plain[base])
                    entry["layer"] = list(layer_ids)
                    legend[cell_keys[cell]] = entry
                rows[cy][cx] = cell_keys[cell]
    m["grid"] = ["".join(r) for r in rows]
    # The game loads at most 255 distinct tiles for one map (index 255 means none).
    used = set()
    for row in m["grid"]:
        for c in set(row):
            e = legend[c]
            used.update([e["tile"]] + e.get("layer", []) + [e[k] for k in ("shadow1", "shadow2", "top") if k in e])
    if len(used) > 255:
        raise SystemExit("%s: %d distinct tiles; a map loads at most 255" % (map_path, len(used)))
    write_json(map_path, m)
    print("%s: %d layer tiles, %d legend characters, %d distinct tiles on the map"
          % (spec["file"], len(sprites), len(cell_keys), len(used)))
    return sprites


def main():
    data = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "data")
    tiles_path = os.path.join(data, "sprites", "tiles.json")
    lines = []
    next_id = FIRST_ID
    for spec in MAPS:
        sprites = paint(spec, os.path.join(data, "maps", spec["file"]), next_id)
        for i, (group, pixels) in enumerate(sprites):
            head = {"name": "%s.%d" % (spec["name"], i), "size": [CELL, CELL]}
            if i == 0:
                head["id"] = next_id
                head["//"] = "%s: layer tiles written by tools/make_map_art.py" % spec["what"]
            head["group"] = group
            rows = ",\n".join('      "%s"' % r for r in pixels)
            lines.append("    " + dumps(head)[:-1] + ', "draw": [{"at": [0, 0], "pixels": [\n' + rows + "\n    ]}]}")
        next_id += len(sprites)
    if next_id - 1 > LAST_ID:
        raise SystemExit("the maps' art needs tiles up to id %d, past the last tile id" % (next_id - 1))
    write_tiles(tiles_path, lines)


def write_tiles(path, lines):
    """Puts the art's sprites at the end of the tile pack's sprite list, in place of earlier ones."""
    with open(path, encoding="utf-8") as f:
        text = f.read()
    starts = [text.find('\n    {"name": "%s.' % spec["name"]) for spec in MAPS]
    start = min([i for i in starts if i >= 0], default=-1)
    end = text.rindex("\n  ]\n}")
    if start >= 0:
        text = text[:start].rstrip(",") + text[end:]
        end = text.rindex("\n  ]\n}")
    new = text[:end] + ",\n" + ",\n".join(lines) + text[end:]
    if new != text:
        with open(path, "w", encoding="utf-8") as f:
            f.write(new)


def write_json(path, obj):
    """Writes in the sources' layout: one line per legend entry, grid row, list entry or sprite."""
    with open(path, encoding="utf-8") as f:
        old = f.read()
    out = ["{"]
    items = list(obj.items())
    for n, (k, v) in enumerate(items):
        comma = "," if n + 1 < len(items) else ""
        if isinstance(v, dict) and v and all(isinstance(e, (dict, list)) or k == "//" for e in v.values()):
            out.append("  %s: {" % json.dumps(k))
            inner = list(v.items())
            for m, (ik, iv) in enumerate(inner):
                out.append("    %s: %s%s" % (json.dumps(ik, ensure_ascii=False), dumps(iv),
                                             "," if m + 1 < len(inner) else ""))
            out.append("  }" + comma)
        elif isinstance(v, list) and v and all(isinstance(e, (dict, list, str)) for e in v):
            out.append("  %s: [" % json.dumps(k))
            for m, e in enumerate(v):
                out.append("    %s%s" % (dumps(e), "," if m + 1 < len(v) else ""))
            out.append("  ]" + comma)
        else:
            out.append("  %s: %s%s" % (json.dumps(k), dumps(v), comma))
    out.append("}")
    text = "\n".join(out) + "\n"
    if text != old:
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)


def dumps(v):
    return json.dumps(v, ensure_ascii=False, separators=(", ", ": "))


if __name__ == "__main__":
    main()
