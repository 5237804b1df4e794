#!/usr/bin/env python3
"""Draws the field's pond and sand patch as layer tiles over their cells.

The field's grid says where the pond's shallows (`b`, walkable water) and deep water (`c`,
blocked) and the sand patch (`s`) lie; those cells keep their base tiles and flags. This script
paints a natural outline over them: the pond gets a curving muddy bank with grass running into
its corners, a deep middle with a ragged edge, a light rim along the shore, reeds and lily pads;
the sand patch a wavy, frayed edge that bleeds into the grass around it and stones strewn over it.
Each cell's share of the picture becomes a layer tile of `data/sprites/tiles.json` (named
`field_art.N`, from id FIRST_ID), and each cell its own legend character, letters beyond ASCII
where the plain ones run out.

Run it again after moving the pond or the sand in the grid: it reads the cells back from the
base tiles, so it can be run any number of times.

    python3 tools/make_field_art.py [data]
"""

import json
import math
import os
import sys

FIRST_ID = 184
NAME = "field_art"
CELL = 16

# Plain cells the art is drawn over: legend character -> (base tile, blocked).
PLAIN = {".": (28, False), "b": (156, False), "c": (173, True), "s": (33, False)}
# The stones of the old sand patch were a layer over sand: now the script strews them.
RETIRED = {"r": "s"}

# Palette indices of the tile groups (data/sprites/tiles.json "palettes").
G = {"grass": 1, "grass_dark": 2, "grass_light": 3, "dirt": 4, "dirt_dark": 5, "flower": 6, "flower2": 7,
     "leaf_dark": 8}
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


def shallow(x, y):
    n = noise(x, y, 2)
    return W["sand"] if n < 0.05 else W["sand_dark"] if n < 0.08 else W["water"] if n < 0.12 else W["water_light"]


def sand(x, y):
    n = noise(x, y, 3)
    return S["sand_dark"] if n < 0.09 else S["sand_light"] if n < 0.15 else S["sand"]


class Pond:
    """Materials of the pond's pixels: what to draw over shallows and deep water."""

    def __init__(self, grid):
        x0, y0, x1, y1 = box(cells_of(grid, "b"))
        self.outer = ((x0 + x1) // 2, (y0 + y1) // 2, (x1 - x0) // 2, (y1 - y0) // 2)
        x0, y0, x1, y1 = box(cells_of(grid, "c"))
        self.deep = ((x0 + x1) // 2, (y0 + y1) // 2, (x1 - x0) // 2, (y1 - y0) // 2)
        cx, cy, hx, hy = self.outer
        # Lily pads on the shallows and reeds on the bank, placed by hand around the pond.
        self.pads = [(cx - hx + 22, cy - 6), (cx + hx - 26, cy + hy - 22), (cx + hx - 22, cy - hy + 26)]
        self.reeds = [(cx - hx + 30, cy + hy - 4), (cx + hx - 6, cy - 10), (cx - 20, cy - hy + 4)]

    def shore(self, x, y):
        cx, cy, hx, hy = self.outer
        inset = (5.0 + 3.5 * math.sin(0.07 * x + 0.5) + 3.0 * math.sin(0.09 * y + 1.3) + 1.2 * math.sin(0.19 * (x - y))
                 + 0.8 * math.sin(0.31 * x + 0.23 * y))
        return rounded_rect(x + 0.5, y + 0.5, cx, cy, hx, hy, 44) + max(inset, 1.0)

    def depth(self, x, y):
        cx, cy, hx, hy = self.deep
        wobble = (2.6 * math.sin(0.11 * x + 2.0) + 2.0 * math.sin(0.16 * y) + 1.2 * math.sin(0.09 * (x + y) + 1.0)
                  + 0.8 * math.sin(0.33 * x - 0.2 * y))
        return rounded_rect(x + 0.5, y + 0.5, cx, cy, hx, hy, 22) + wobble

    def pixel(self, x, y, base):
        """(ground index, water index) drawn over a pixel whose cell is `base` ("b" or "c")."""
        d = self.shore(x, y)
        for rx, ry in self.reeds:
            dx, dy = x - rx, y - ry
            if -4 <= dx <= 4 and -9 <= dy <= 0 and dx % 2 == 0 and noise(rx + dx, 0, 9) < 0.8:
                top = ry - 5 - int(noise(rx + dx, 1, 9) * 4)
                if y == top or y == top + 1:
                    return G["dirt_dark"], 0
                if y > top + 1:
                    return (G["leaf_dark"] if dx % 4 == 0 else G["grass_dark"]), 0
        if d >= 0:
            if d < 1.0:
                return G["dirt_dark"], 0
            if d < 2.6:
                return (G["dirt_dark"] if noise(x, y, 4) < 0.3 else G["dirt"]), 0
            if d < 3.6 and (x + y) % 2 == 0:
                return G["grass_dark"], 0
            return grass(x, y), 0
        for px, py in self.pads:
            e = ((x - px) / 4.5) ** 2 + ((y - py) / 3.2) ** 2
            if e <= 1.0:
                notch = x > px and abs(y - py) <= (x - px) / 2
                if not notch:
                    return (G["grass_light"] if x < px - 1 and y < py else G["grass"]), 0
            elif e <= 1.6 and y > py:
                return 0, W["water"]
        k = self.depth(x, y)
        if k < -1.5:
            material = "deep"
        elif k < 0:
            material = "mid"
        elif k < 1.5:
            material = "mid" if (x + y) % 2 == 0 else "shallow"
        else:
            material = "shallow"
        if material == "shallow" and d > -1.5:
            return 0, (W["foam"] if noise(x, y, 5) < 0.25 else W["water_light"])
        if material == "shallow":
            return 0, (0 if base == "b" else shallow(x, y))
        if material == "mid":
            return 0, (W["water_light"] if noise(x, y, 6) < 0.05 else W["water"])
        if base == "c":
            return 0, 0
        n = noise(x, y, 7)
        return 0, (W["water"] if n < 0.08 else W["water_dark"])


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


def main():
    data = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "data")
    map_path = os.path.join(data, "maps", "1_field.json")
    tiles_path = os.path.join(data, "sprites", "tiles.json")
    with open(map_path, encoding="utf-8") as f:
        field = json.load(f)

    # Read the plain cells back from the legend: earlier art becomes its base character again.
    legend = field["legend"]
    back = {}
    for k, v in legend.items():
        if k == "//" or k.isascii():
            continue
        for plain, (tile, blocked) in PLAIN.items():
            if v.get("tile") == tile and bool(v.get("blocked", False)) == blocked:
                back[k] = plain
        if k not in back:
            raise SystemExit("%s: legend %r is not a cell this script draws" % (map_path, k))
    back.update(RETIRED)
    grid = ["".join(back.get(c, c) for c in row) for row in field["grid"]]
    for k in list(legend):
        if k in back:
            del legend[k]

    pond, patch = Pond(grid), SandPatch(grid)
    groups = {id(pond): ("ground", "water"), id(patch): ("ground", "sand")}
    areas = []
    for picture, chars, bases in ((pond, "b", "bc"), (patch, "s", ".s")):
        x0, y0, x1, y1 = box(cells_of(grid, chars))
        areas.append((picture, bases, x0 // CELL - 1, y0 // CELL - 1, x1 // CELL + 1, y1 // CELL + 1))

    sprites = []  # (group, rows)
    sprite_ids = {}
    cell_keys = {}
    chars = key_chars(set("".join(grid)) | set(legend))
    rows = [list(r) for r in grid]
    for picture, bases, cx0, cy0, cx1, cy1 in areas:
        for cy in range(max(cy0, 0), min(cy1 + 1, len(grid))):
            for cx in range(max(cx0, 0), min(cx1 + 1, len(grid[0]))):
                base = grid[cy][cx]
                if base not in bases:
                    continue
                layer_ids = []
                for group, pixels in zip(groups[id(picture)], render(picture, cx * CELL, cy * CELL, base)):
                    if pixels is None:
                        continue
                    sig = (group, tuple(pixels))
                    if sig not in sprite_ids:
                        sprite_ids[sig] = FIRST_ID + len(sprites)
                        sprites.append(sig)
                    layer_ids.append(sprite_ids[sig])
                if not layer_ids:
                    continue
                cell = (base, tuple(layer_ids))
                if cell not in cell_keys:
                    cell_keys[cell] = next(chars)
                    tile, blocked = PLAIN[base]
                    entry = {"tile": tile}
                    if blocked:
                        entry["blocked"] = True
                    entry["layer"] = list(layer_ids)
                    legend[cell_keys[cell]] = entry
                rows[cy][cx] = cell_keys[cell]
    field["grid"] = ["".join(r) for r in rows]
    # The game loads at most 255 distinct tiles for one map (index 255 means none).
    used = set()
    for row in field["grid"]:
        for c in set(row):
            e = legend[c]
            used.update([e["tile"]] + e.get("layer", []) + [e[k] for k in ("shadow1", "shadow2", "top") if k in e])
    if len(used) > 255:
        raise SystemExit("%s: %d distinct tiles; a map loads at most 255" % (map_path, len(used)))

    if FIRST_ID + len(sprites) > 1459:
        raise SystemExit("the field's art needs %d tiles, past the last tile id" % len(sprites))
    lines = []
    for i, (group, pixels) in enumerate(sprites):
        head = {"name": "%s.%d" % (NAME, i), "size": [CELL, CELL]}
        if i == 0:
            head["id"] = FIRST_ID
            head["//"] = "the field's pond and sand patch: layer tiles written by tools/make_field_art.py"
        head["group"] = group
        rows = ",\n".join('      "%s"' % r for r in pixels)
        lines.append("    " + dumps(head)[:-1] + ', "draw": [{"at": [0, 0], "pixels": [\n' + rows + "\n    ]}]}")
    write_tiles(tiles_path, lines)
    write_json(map_path, field)
    print("%d layer tiles, %d legend characters, %d distinct tiles on the map" % (len(sprites), len(cell_keys), len(used)))


def write_tiles(path, lines):
    """Puts the art's sprites at the end of the tile pack's sprite list, in place of earlier ones."""
    with open(path, encoding="utf-8") as f:
        text = f.read()
    start = text.find('\n    {"name": "%s.' % NAME)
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
