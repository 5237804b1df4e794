#!/usr/bin/env python3
"""Writes the hub's resource bundle and the pictures the hub carries in the program.

data/QuorSocialResources.bundle/ gets Info.plist (version "1.0.0"), the strings table
Localizable.strings (a property list of the nine interface texts) and six pictures at scale 1: the navigation bar's logo and arrow and the camera screen's switch, flash
(on, off) and shutter buttons. The logo is drawn art (the hub's wordmark): the bundle's
quor_logo.png is kept as it is and the carried copy made from it; only where it is missing is a
plain bar written in its place. src/hub/QuorSocialResourceImages.cpp gets the Base64 text of the
carried pictures: the close button in four variants (176x108, two different 88x54, 44x27), the
logo (125x24) and the arrow (16x26). Run it from the repository's top folder:

    python3 tools/make_hub_resources.py [data_dir] [src_hub_dir]
"""
import base64
import os
import struct
import sys

from xml.sax.saxutils import escape

from png_rgba import png


CLEAR = (0, 0, 0, 0)


def badge(fill, mark):
    """A round badge of one colour with a white mark; mark(u, v) says where (u, v in 0..1)."""
    def make(w, h):
        def pixel(x, y):
            u, v = (x + 0.5) / w, (y + 0.5) / h
            if (u - 0.5) ** 2 + (v - 0.5) ** 2 > 0.25:
                return CLEAR
            return (255, 255, 255, 255) if mark(u, v) else fill
        return png(w, h, pixel)
    return make


def cross(u, v):
    return abs(u - v) < 0.08 and 0.25 < u < 0.75 or abs(u + v - 1) < 0.08 and 0.25 < u < 0.75


def bolt(u, v):
    return abs((u - 0.5) - (0.5 - v) * 0.5) < 0.08 and 0.2 < v < 0.8


def bolt_off(u, v):
    return bolt(u, v) or abs(u - v) < 0.05


def ring(u, v):
    return 0.09 < (u - 0.5) ** 2 + (v - 0.5) ** 2 < 0.16


def arrows(u, v):
    return abs(v - 0.35) < 0.06 and 0.25 < u < 0.75 or abs(v - 0.65) < 0.06 and 0.25 < u < 0.75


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
    ("toggle_camera.png", 44, 44, badge((60, 60, 60, 200), arrows)),
    ("flash_on.png", 44, 44, badge((200, 160, 20, 220), bolt)),
    ("flash_off.png", 44, 44, badge((60, 60, 60, 200), bolt_off)),
    ("camera_shutter.png", 66, 66, badge((200, 200, 200, 255), ring)),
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
