#!/usr/bin/env python3
# Small checks for the windowed runner test: pixels of PNG and XWD captures, node positions
# from a scene dump, settings file values, and the leak report of a sanitized run.
import json
import os
import re
import struct
import sys
import zlib


def fail(message):
    print("window_check: " + message, file=sys.stderr)
    sys.exit(1)


# --- pictures -------------------------------------------------------------------------

def read_png(path):
    """(width, height, pixel(x, y) -> RGBA) of an 8-bit non-interlaced RGB or RGBA PNG."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        fail(path + " is not a PNG")
    pos, idat, header = 8, b"", None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        elif kind == b"IEND":
            break
    if header is None:
        fail(path + " has no header")
    width, height, depth, colour, _, _, interlace = header
    channels = {6: 4, 2: 3}.get(colour)
    if depth != 8 or channels is None or interlace != 0:
        fail(path + ": only 8-bit RGB(A) non-interlaced PNGs are read here")
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous, at = [], bytearray(stride), 0
    for _ in range(height):
        kind = raw[at]
        line = bytearray(raw[at + 1:at + 1 + stride])
        at += 1 + stride
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up = previous[i]
            up_left = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + left) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + up) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + ((left + up) >> 1)) & 0xFF
            elif kind == 4:
                p = left + up - up_left
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - up_left)
                pred = left if pa <= pb and pa <= pc else (up if pb <= pc else up_left)
                line[i] = (line[i] + pred) & 0xFF
            elif kind != 0:
                fail(path + ": bad filter type %d" % kind)
        rows.append(line)
        previous = line
    def pixel(x, y):
        line = rows[y]
        p = tuple(line[x * channels:(x + 1) * channels])
        return p if channels == 4 else p + (255,)
    return width, height, pixel


def read_xwd(path):
    """(width, height, pixel function) of a 24/32-bit TrueColor ZPixmap window dump (xwd)."""
    with open(path, "rb") as f:
        data = f.read()
    fields = struct.unpack(">25I", data[:100])
    (header_size, version, pixmap_format, depth, width, height, _, byte_order, _, _, _,
     bits_per_pixel, bytes_per_line, _, red_mask, green_mask, blue_mask, _, _, ncolors,
     _, _, _, _, _) = fields
    if version != 7 or pixmap_format != 2 or bits_per_pixel not in (24, 32):
        fail(path + ": not a 24/32-bit ZPixmap dump")
    base = header_size + ncolors * 12
    step = bits_per_pixel // 8

    def channel(value, mask):
        shift = (mask & -mask).bit_length() - 1
        return (value & mask) >> shift

    def pixel(x, y):
        at = base + y * bytes_per_line + x * step
        chunk = data[at:at + step]
        value = int.from_bytes(chunk, "big" if byte_order == 1 else "little")
        return (channel(value, red_mask), channel(value, green_mask), channel(value, blue_mask), 255)
    return width, height, pixel


def parse_colour(text):
    text = text.lstrip("#")
    return tuple(int(text[i:i + 2], 16) for i in (0, 2, 4))


def close(a, b, tolerance):
    return all(abs(x - y) <= tolerance for x, y in zip(a, b))


def cmd_pixels(args):
    """pixels png|xwd FILE WxH (X Y =RRGGBB | X Y !RRGGBB)... [tolerance=N]

    Checks the picture's size and, at each point, that the colour is (=) or is not (!)
    the given one within the tolerance."""
    kind, path, size = args[0], args[1], args[2]
    tolerance = 12
    points = args[3:]
    if points and points[-1].startswith("tolerance="):
        tolerance = int(points.pop().split("=", 1)[1])
    width, height, pixel = (read_png if kind == "png" else read_xwd)(path)
    want_w, want_h = (int(v) for v in size.split("x"))
    if (width, height) != (want_w, want_h):
        fail("%s is %dx%d, expected %dx%d" % (path, width, height, want_w, want_h))
    if len(points) % 3:
        fail("pixels: points come as X Y =COLOUR or X Y !COLOUR")
    bad = []
    for i in range(0, len(points), 3):
        x, y, spec = int(points[i]), int(points[i + 1]), points[i + 2]
        got = pixel(x, y)[:3]
        colour = parse_colour(spec[1:])
        matches = close(got, colour, tolerance)
        if (spec[0] == "=") != matches:
            bad.append("(%d,%d) is #%02X%02X%02X, expected %s%s" % ((x, y) + got + (
                "" if spec[0] == "=" else "anything but ", spec[1:])))
    if bad:
        fail(path + ": " + "; ".join(bad))


def cmd_pixel(args):
    """pixel png|xwd FILE X Y: prints RRGGBB."""
    _, _, pixel = (read_png if args[0] == "png" else read_xwd)(args[1])
    print("%02X%02X%02X" % pixel(int(args[2]), int(args[3]))[:3])


# --- scene dump -----------------------------------------------------------------------

def cmd_node_pixel(args):
    """node-pixel DUMP TAG FRAME_W FRAME_H [FX FY]: the window pixel (x y, y down) of the
    point at fractions FX, FY (default 0.5 0.5: the centre) of the bounds of the topmost
    visible node with that tag.

    The design size is the running scene's bounds; design units map to the frame the way
    the show-all policy does: one uniform scale, centred, y up from the bottom."""
    with open(args[0]) as f:
        dump = json.load(f)
    tag, frame_w, frame_h = int(args[1]), float(args[2]), float(args[3])
    scene = dump["scene"]
    design_w, design_h = scene["bounds"]["width"], scene["bounds"]["height"]
    found = []

    def walk(node, visible):
        visible = visible and node["visible"]
        if visible and node["tag"] == tag:
            found.append(node)
        for child in node["children"]:
            walk(child, visible)
    walk(scene, True)
    if not found:
        fail("no visible node with tag %d in %s" % (tag, args[0]))
    b = found[0]["bounds"]
    fx, fy = (float(args[4]), float(args[5])) if len(args) >= 6 else (0.5, 0.5)
    cx, cy = b["x"] + b["width"] * fx, b["y"] + b["height"] * fy
    scale = min(frame_w / design_w, frame_h / design_h)
    ox, oy = (frame_w - design_w * scale) / 2, (frame_h - design_h * scale) / 2
    print("%d %d" % (round(ox + cx * scale), round(frame_h - (oy + cy * scale))))


# --- settings file --------------------------------------------------------------------

def cmd_setting(args):
    """setting FILE KEY VALUE: exit 0 when the settings file holds KEY with that value.
    Quiet on a missing file or key, so callers can poll it. Lines are "type TAB key TAB
    value"; the keys and values looked for here need no unescaping."""
    try:
        with open(args[0], encoding="utf-8") as f:
            lines = f.read().splitlines()
    except OSError:
        sys.exit(1)
    for line in lines:
        parts = line.split("\t", 2)
        if len(parts) == 3 and parts[1] == args[1] and parts[2] == args[2]:
            sys.exit(0)
    sys.exit(1)


# --- leak report ----------------------------------------------------------------------

# Leaks that are not ours and that a suppression cannot name: the Mesa software driver is
# unloaded before the leak check runs, so its return addresses show as an unknown module,
# or as a bare offset into whatever module the sanitizer now places there, outside that
# module's code. libdbus keeps a per-process allocation SDL cannot free. A frame with a
# function name anywhere, or in the code of any other library, is a real leak.
BARE_FRAME = re.compile(r"#\d+ 0x[0-9a-f]+\s+\((.*?)(?:\+(0x[0-9a-f]+))?\)$")
ALLOCATOR_FRAME = re.compile(r" in (?:__interceptor_\w+|operator new|malloc|calloc|realloc)\b")


def code_ranges(path):
    """[(start, end)] of the executable segments of a 64-bit ELF file, by virtual address."""
    with open(path, "rb") as f:
        header = f.read(64)
        if header[:4] != b"\x7fELF" or header[4] != 2:
            return []
        endian = "<" if header[5] == 1 else ">"
        phoff, = struct.unpack(endian + "Q", header[32:40])
        phentsize, phnum = struct.unpack(endian + "HH", header[54:58])
        f.seek(phoff)
        table = f.read(phentsize * phnum)
    ranges = []
    for i in range(phnum):
        kind, flags, _, vaddr, _, _, memsz, _ = struct.unpack(
            endian + "IIQQQQQQ", table[i * phentsize:i * phentsize + 56])
        if kind == 1 and flags & 1:  # PT_LOAD, PF_X
            ranges.append((vaddr, vaddr + memsz))
    return ranges


def foreign(frame):
    if ALLOCATOR_FRAME.search(frame):
        return True
    bare = BARE_FRAME.search(frame)
    if not bare:
        return False  # symbolized: some function of ours or of a library we call
    module, offset = bare.group(1), bare.group(2)
    if module == "<unknown module>" or re.search(r"/libdbus-1\.so", module):
        return True
    if offset is None or not os.path.isfile(module):
        return False
    at = int(offset, 16)
    return not any(start <= at < end for start, end in code_ranges(module))


def cmd_leaks(args):
    """leaks LOG: exit 0 when every leak in the sanitizer log is foreign (above)."""
    log = args[0]
    with open(log, errors="replace") as f:
        text = f.read()
    if "ERROR: LeakSanitizer" not in text:
        fail("no leak report in %s although the run exited as if it had one" % log)
    ours = []
    for block in re.split(r"\n(?=(?:Direct|Indirect) leak of )", text)[1:]:
        lines = block.splitlines()
        frames = [l.strip() for l in lines[1:] if re.match(r"\s+#\d+ ", l)]
        if not all(foreign(frame) for frame in frames):
            ours.append(lines[0] + "\n    " + "\n    ".join(frames))
    if ours:
        fail("leaks from our code or from a library we call:\n" + "\n".join(ours))
    print("window_check: only foreign leaks (libdbus, the unloaded Mesa driver)")


COMMANDS = {"pixels": cmd_pixels, "pixel": cmd_pixel, "node-pixel": cmd_node_pixel,
            "setting": cmd_setting, "leaks": cmd_leaks}

if __name__ == "__main__":
    if len(sys.argv) < 2 or sys.argv[1] not in COMMANDS:
        fail("usage: window_check.py " + "|".join(COMMANDS) + " ARGS...")
    COMMANDS[sys.argv[1]](sys.argv[2:])
