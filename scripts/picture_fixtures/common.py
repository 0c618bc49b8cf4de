"""What every picture fixture shares: the test pictures (fixed seeds), the
reference decoders (Pillow and netpbm), and the record of each fixture with
its expected result and pixels, from which the manifest and README are made.
"""
import io
import os
import random
import struct
import subprocess

from PIL import Image

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
OUT = os.path.join(ROOT, "tests", "data", "images")
SIZE_LIMIT = 16384

# Result codes of the readers.
READ, UNREADABLE, UNSUPPORTED = 0, 2, 3

fixtures = []  # (name, format, result, size, transparent, alpha, pixels, made, read, what)


# ---------------------------------------------------------------- pictures

def colours(n, seed):
    """n distinct opaque colours."""
    rnd = random.Random(seed)
    seen, out = set(), []
    while len(out) < n:
        c = (rnd.randrange(256), rnd.randrange(256), rnd.randrange(256))
        if c not in seen:
            seen.add(c)
            out.append(c)
    return out


def indexed(w, h, n, seed, every=False):
    """A palette picture of n colours; rows and columns all differ so that a
    flipped or shifted picture does not match. every: each index once, in a
    shuffled order (needs w * h == n)."""
    im = Image.new("P", (w, h))
    im.putpalette([v for c in colours(n, seed) for v in c])
    if every:
        order = list(range(n))
        random.Random(seed).shuffle(order)
        im.putdata(order)
    else:
        im.putdata([(3 * x + 5 * y + x * y + seed) % n for y in range(h) for x in range(w)])
    return im


def rgb(w, h, seed):
    """A gradient with noise, so that every pixel differs."""
    rnd = random.Random(seed)
    data = [((x * 255 // max(w - 1, 1) + rnd.randrange(40)) % 256,
             (y * 255 // max(h - 1, 1) + rnd.randrange(40)) % 256,
             rnd.randrange(256)) for y in range(h) for x in range(w)]
    im = Image.new("RGB", (w, h))
    im.putdata(data)
    return im


def rgba(w, h, seed):
    """Colour with alpha from fully transparent through partial to opaque."""
    alphas = [255, 0, 128, 1, 254, 64, 200]
    im = rgb(w, h, seed).convert("RGBA")
    im.putdata([p[:3] + (alphas[i % len(alphas)],) for i, p in enumerate(im.getdata())])
    return im


def grey(w, h, seed, levels=256):
    rnd = random.Random(seed)
    im = Image.new("L", (w, h))
    step = 255 // (levels - 1)
    im.putdata([rnd.randrange(levels) * step for _ in range(w * h)])
    return im


def mono(w, h, seed):
    rnd = random.Random(seed)
    im = Image.new("1", (w, h))
    im.putdata([rnd.choice((0, 255)) for _ in range(w * h)])
    return im


def saved(im, fmt, **options):
    buf = io.BytesIO()
    im.save(buf, fmt, **options)
    return buf.getvalue()


def pnm(im):
    return saved(im, "PPM")


def netpbm(cmd, data):
    return subprocess.run(cmd, input=data, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                          check=True).stdout


# ---------------------------------------------------------------- references

def tool_versions():
    """The writers and readers the fixtures were made with; other versions may
    write other bytes (the expected pixels are always those of the files)."""
    import PIL
    from PIL import features
    netpbm_version = subprocess.run(["pnmtopng", "-version"], stderr=subprocess.PIPE, stdout=subprocess.DEVNULL,
                                    text=True).stderr.split("Version: ")[1].split()[1]
    return (f"Pillow {PIL.__version__} (libjpeg {features.version('jpg')}, libtiff {features.version('libtiff')}, "
            f"zlib {features.version('zlib')}) and netpbm {netpbm_version}")


def pillow_read(data, frame=0):
    """Size and straight RGBA bytes as Pillow decodes the file."""
    with Image.open(io.BytesIO(data)) as im:
        if frame:
            im.seek(frame)
        im.load()
        return im.size, im.convert("RGBA").tobytes()


def netpbm_read(cmd, data):
    """Size and RGBA bytes (opaque) as a netpbm reader decodes the file."""
    with Image.open(io.BytesIO(netpbm([cmd], data))) as im:
        return im.size, im.convert("RGBA").tobytes()


def straight(pixels):
    """Fully transparent pixels carry no colour."""
    out = bytearray(pixels)
    for i in range(0, len(out), 4):
        if out[i + 3] == 0:
            out[i:i + 4] = b"\0\0\0\0"
    return bytes(out)


def opaque(pixels):
    out = bytearray(pixels)
    out[3::4] = b"\xff" * (len(out) // 4)
    return bytes(out)


def colours_agree(a, b):
    """Whether two RGBA readings agree in colour wherever both are opaque."""
    return all(a[i:i + 3] == b[i:i + 3] for i in range(0, len(a), 4)
               if a[i + 3] == 255 and b[i + 3] == 255)


# ---------------------------------------------------------------- the record

def write(name, data):
    with open(os.path.join(OUT, name), "wb") as f:
        f.write(data)


def good(name, data, made, what, read="Pillow", size=None, pixels=None, check=None,
         alpha="straight", truncate=True):
    """A file the readers must read (result 0) with its expected pixels.
    size and pixels default to Pillow's reading; check names a netpbm reader
    whose reading of the colours must agree."""
    write(name, data)
    if pixels is None:
        size, pixels = pillow_read(data)
    if check:
        other_size, other = netpbm_read(check, data)
        if other_size != size or not colours_agree(pixels, other):
            raise SystemExit(f"{name}: {check} and the expected pixels disagree")
        read += f"; {check} agrees"
    pixels = straight(pixels) if alpha == "straight" else pixels
    assert len(pixels) == size[0] * size[1] * 4
    expected = os.path.splitext(name)[0] + ".rgba"
    write(expected, pixels)
    transparent = "yes" if any(a < 255 for a in pixels[3::4]) else "no"
    fixtures.append((name, fmt_of(name), READ, size, transparent, alpha, expected, made, read, what))
    if truncate:
        truncated(name, data, size)


def bad(name, data, result, made, what):
    write(name, data)
    fixtures.append((name, fmt_of(name), result, None, "-", "-", "-", made, "-", what))


def sized(name, data, size, made, what):
    """A file that reads (result 0) whose pixels are not committed."""
    write(name, data)
    fixtures.append((name, fmt_of(name), READ, size, "no", "-", "-", made, "-", what))


def size_limits(prefix, ext, mode, fmt, **options):
    """Complete pictures one pixel wider than the readers accept and exactly
    as wide, both one row of black, and an empty file."""
    bad(f"{prefix}_wide_16385.{ext}", saved(Image.new(mode, (SIZE_LIMIT + 1, 1)), fmt, **options), UNREADABLE,
        "Pillow", "16385 pixels wide, complete")
    sized(f"{prefix}_wide_16384.{ext}", saved(Image.new(mode, (SIZE_LIMIT, 1)), fmt, **options), (SIZE_LIMIT, 1),
          "Pillow", "16384 pixels wide, the widest accepted; all black")
    bad(f"{prefix}_empty.{ext}", b"", UNREADABLE, "empty", "no bytes at all")


def truncated(name, data, size):
    """A copy that ends inside the data: the first half, or less where Pillow
    still reads the half (the rest was a trailer or palette), so that the cut
    is short for a reference too."""
    base, ext = os.path.splitext(name)
    for part in (2, 3, 4, 8):
        cut = data[:len(data) // part]
        try:
            with Image.open(io.BytesIO(cut)) as im:
                im.seek(getattr(im, "n_frames", 1) - 1)
                im.load()
        except Exception:  # Pillow refuses it one way or another
            bad(base + "_truncated" + ext, cut, UNREADABLE, f"first 1/{part} of " + name,
                f"ends inside its data ({size[0]} x {size[1]} picture)")
            return
    raise SystemExit(f"{name}: Pillow reads the first eighth as a whole picture")


def fmt_of(name):
    ext = os.path.splitext(name)[1].upper()
    return {".TIFF": "TIF", ".JPEG": "JPG"}.get(ext, ext[1:])


# ---------------------------------------------------------------- byte helpers

def u16(data, at, order="<"):
    return struct.unpack_from(order + "H", data, at)[0]


def u32(data, at, order="<"):
    return struct.unpack_from(order + "I", data, at)[0]


def patched(data, at, fmt, *values):
    out = bytearray(data)
    struct.pack_into(fmt, out, at, *values)
    return bytes(out)
