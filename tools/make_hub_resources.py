#!/usr/bin/env python3
"""Writes the hub's resource bundle and the pictures the hub carries in the program.

data/QuorSocialResources.bundle/ gets Info.plist (version "1.0.0"), the strings table
Localizable.strings (a property list of the nine interface texts) and six pictures at scale 1: the navigation bar's logo and arrow and the camera screen's switch, flash
(on, off) and shutter buttons (drawn shapes: a camera with turning arrows, a lightning bolt, the
bolt struck through, a ring round a disc). The logo is drawn art (the hub's wordmark): the bundle's
quor_logo.png is kept as it is and the carried copy made from it; only where it is missing is a
plain bar written in its place. src/hub/QuorSocialResourceImages.cpp gets the Base64 text of the
carried pictures: the close button in four variants (176x108, two different 88x54, 44x27), the
logo (125x24) and the arrow (16x26). Run it from the repository's top folder:

    python3 tools/make_hub_resources.py [data_dir] [src_hub_dir]
"""
import base64
import math
import os
import struct
import sys

from xml.sax.saxutils import escape

from png_rgba import averaged, png


CLEAR = (0, 0, 0, 0)


def cross(u, v):
    return abs(u - v) < 0.08 and 0.25 < u < 0.75 or abs(u + v - 1) < 0.08 and 0.25 < u < 0.75


# ---- The camera screen's controls: drawn shapes, smoothed by 4 x 4 samples a pixel ----

WHITE = (255, 255, 255, 255)
def smooth_picture(w, h, paint):
    """PNG of a w x h picture; paint(u, v) gives the (r, g, b, a) at (u, v), both 0..1 across."""
    return averaged(w, h, lambda x, y: paint(x / w, y / h))


def inside(poly, u, v):
    """Whether (u, v) lies inside the polygon (a list of points)."""
    hit = False
    for (x0, y0), (x1, y1) in zip(poly, poly[1:] + poly[:1]):
        if (y0 > v) != (y1 > v) and u < x0 + (v - y0) * (x1 - x0) / (y1 - y0):
            hit = not hit
    return hit


def segment_distance(u, v, a, b):
    (ax, ay), (bx, by) = a, b
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((u - ax) * dx + (v - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(u - ax - t * dx, v - ay - t * dy)


def round_rect(u, v, x0, y0, x1, y1, r):
    cx, cy = min(max(u, x0 + r), x1 - r), min(max(v, y0 + r), y1 - r)
    return math.hypot(u - cx, v - cy) <= r


BADGE = (0, 0, 0, 110)  # the round dark backing that keeps a control seen on a bright preview
BOLT = [(0.56, 0.16), (0.30, 0.55), (0.47, 0.55), (0.42, 0.84), (0.70, 0.42), (0.53, 0.42), (0.60, 0.16)]


def on_badge(u, v):
    return (u - 0.5) ** 2 + (v - 0.5) ** 2 <= 0.25


def flash_on(u, v):
    """A yellow lightning bolt on the dark badge."""
    if inside(BOLT, u, v):
        return (255, 214, 64, 255)
    return BADGE if on_badge(u, v) else CLEAR


def flash_off(u, v):
    """The white bolt struck through."""
    slash = segment_distance(u, v, (0.24, 0.22), (0.76, 0.78))
    if slash < 0.035:
        return WHITE
    if slash < 0.075:
        return BADGE if on_badge(u, v) else CLEAR  # a gap each side of the stroke
    if inside(BOLT, u, v):
        return WHITE
    return BADGE if on_badge(u, v) else CLEAR


def toggle_camera(u, v):
    """A white camera body whose lens holds two turning arrows: front and back."""
    body = round_rect(u, v, 0.18, 0.32, 0.82, 0.76, 0.06) or round_rect(u, v, 0.38, 0.25, 0.62, 0.36, 0.03)
    if body:
        d = math.hypot(u - 0.5, v - 0.54)
        ring = abs(d - 0.13) < 0.025
        angle = math.degrees(math.atan2(v - 0.54, u - 0.5)) % 360
        arc = ring and not (20 < angle < 60 or 200 < angle < 240)
        # Arrow heads at the ends of the two arcs, pointing round the circle.
        heads = [[(0.62, 0.49), (0.70, 0.49), (0.66, 0.58)], [(0.38, 0.59), (0.30, 0.59), (0.34, 0.50)]]
        if arc or any(inside(h, u, v) for h in heads):
            return BADGE if on_badge(u, v) else CLEAR
        return WHITE
    return BADGE if on_badge(u, v) else CLEAR


def shutter(u, v):
    """The shutter: a white ring round a white disc, a dark gap between."""
    d = math.hypot(u - 0.5, v - 0.5)
    if d > 0.5:
        return CLEAR
    if d > 0.43 or d < 0.37:
        return WHITE
    return (0, 0, 0, 90)


DATA_DIR = "data"


def logo(w, h):
    """The drawn wordmark of the bundle when it is there at this size, else a plain dark bar."""
    drawn = os.path.join(DATA_DIR, "QuorSocialResources.bundle", "quor_logo.png")
    if os.path.exists(drawn):
        with open(drawn, "rb") as f:
            data = f.read()
        if data[16:24] == struct.pack(">II", w, h):
            return data

    def pixel(x, y):
        if y < 2 or y >= h - 2:
            return CLEAR
        return (40, 60, 120, 255)
    return png(w, h, pixel)


def arrow(w, h):
    """A white chevron pointing left."""
    def pixel(x, y):
        u, v = (x + 0.5) / w, (y + 0.5) / h
        on = abs(u - (0.8 - abs(v - 0.5) * 1.2)) < 0.18
        return (255, 255, 255, 255) if on else CLEAR
    return png(w, h, pixel)


def close_button(fill):
    def make(w, h):
        def pixel(x, y):
            u, v = (x + 0.5) / w, (y + 0.5) / h
            if x in (0, w - 1) or y in (0, h - 1):
                return (20, 20, 20, 255)
            return (255, 255, 255, 255) if cross(u, v) else fill
        return png(w, h, pixel)
    return make


BUNDLE_PICTURES = [
    ("quor_logo.png", 125, 24, logo),
    ("arrow.png", 16, 26, arrow),
    # The camera's controls at the pixels their places cover on a screen of scale 2: the flash
    # and switch squares of 40 points, the 74-point shutter.
    ("toggle_camera.png", 80, 80, lambda w, h: smooth_picture(w, h, toggle_camera)),
    ("flash_on.png", 80, 80, lambda w, h: smooth_picture(w, h, flash_on)),
    ("flash_off.png", 80, 80, lambda w, h: smooth_picture(w, h, flash_off)),
    ("camera_shutter.png", 148, 148, lambda w, h: smooth_picture(w, h, shutter)),
]

CARRIED = [
    ("kCloseImagePadRetina", 176, 108, close_button((90, 90, 90, 255))),
    ("kCloseImagePad", 88, 54, close_button((90, 90, 90, 255))),
    ("kCloseImagePhoneRetina", 88, 54, close_button((120, 40, 40, 255))),
    ("kCloseImagePhone", 44, 27, close_button((120, 40, 40, 255))),
    ("kQuorLogoImage", 125, 24, logo),
    ("kArrowImage", 16, 26, arrow),
]

STRINGS = [
    ("OK", "OK"),
    ("Cancel", "Cancel"),
    ("This app does not have access to your photos or videos.",
     "This app does not have access to your photos or videos."),
    ("This app does not have access to your camera.", "This app does not have access to your camera."),
    ("Setting Privacy Photo Guide", "설정 > 개인 정보 보호 > 사진에서 이 앱의 접근을 허용해 주세요."),
    ("Setting Privacy Camera Guide", "설정 > 개인 정보 보호 > 카메라에서 이 앱의 접근을 허용해 주세요."),
    ("You can enable access in Privacy Settings.", "You can enable access in Privacy Settings."),
    ("Back to game", "Back to game"),
    ("Logout", "Logout"),
]

PLIST_HEAD = ('<?xml version="1.0" encoding="UTF-8"?>\n'
              '<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" '
              '"http://www.apple.com/DTDs/PropertyList-1.0.dtd">\n<plist version="1.0">\n<dict>\n')


def plist(pairs):
    body = "".join("\t<key>%s</key>\n\t<string>%s</string>\n" % (escape(k), escape(v)) for k, v in pairs)
    return PLIST_HEAD + body + "</dict>\n</plist>\n"


def main():
    global DATA_DIR
    data_dir = sys.argv[1] if len(sys.argv) > 1 else "data"
    DATA_DIR = data_dir
    src_dir = sys.argv[2] if len(sys.argv) > 2 else "src/hub"
    bundle = os.path.join(data_dir, "QuorSocialResources.bundle")
    os.makedirs(bundle, exist_ok=True)
    for name, w, h, make in BUNDLE_PICTURES:
        data = make(w, h)
        with open(os.path.join(bundle, name), "wb") as f:
            f.write(data)
    with open(os.path.join(bundle, "Info.plist"), "w", encoding="utf-8") as f:
        f.write(plist([("CFBundleIdentifier", "com.malvik.quorSocialResources"),
                       ("CFBundleShortVersionString", "1.0.0")]))
    with open(os.path.join(bundle, "Localizable.strings"), "w", encoding="utf-8") as f:
        f.write(plist(STRINGS))

    out = ["// Generated by tools/make_hub_resources.py: the pictures the hub carries, as Base64 PNG.",
           '#include "hub/QuorSocialResourceImages.h"', ""]
    for name, w, h, make in CARRIED:
        text = base64.b64encode(make(w, h)).decode("ascii")
        out.append("// %d x %d" % (w, h))
        out.append("const char* const %s =" % name)
        for i in range(0, len(text), 96):
            out.append('    "%s"' % text[i:i + 96])
        out[-1] += ";"
        out.append("")
    with open(os.path.join(src_dir, "QuorSocialResourceImages.cpp"), "w", encoding="utf-8") as f:
        f.write("\n".join(out))


if __name__ == "__main__":
    main()
