"""PNG bytes of a generated RGBA picture, for the resource scripts beside this file."""
import struct
import zlib


def png(width, height, pixel):
    """PNG bytes of an RGBA picture; pixel(x, y) gives (r, g, b, a)."""
    rows = bytearray()
    for y in range(height):
        rows.append(0)
        for x in range(width):
            rows.extend(pixel(x, y))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(rows), 9)) + chunk(b"IEND", b"")


def averaged(width, height, sample, n=4):
    """PNG bytes of a picture whose pixels average n x n samples each, so that curved edges are
    smooth; sample(x, y) gives the (r, g, b, a) at a point in pixels (fractions inside a pixel)."""
    def pixel(x, y):
        acc = [0.0, 0.0, 0.0, 0.0]
        for j in range(n):
            for i in range(n):
                r, g, b, a = sample(x + (i + 0.5) / n, y + (j + 0.5) / n)
                acc[0] += r * a
                acc[1] += g * a
                acc[2] += b * a
                acc[3] += a
        if acc[3] == 0:
            return (0, 0, 0, 0)
        return (round(acc[0] / acc[3]), round(acc[1] / acc[3]), round(acc[2] / acc[3]), round(acc[3] / (n * n)))
    return png(width, height, pixel)
