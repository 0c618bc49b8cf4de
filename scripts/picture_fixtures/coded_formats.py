"""The fixtures of the formats with compressed or structured data: GIF, TIFF,
PNG and JPEG."""
import random
import struct
import zlib

from PIL import Image

from picture_fixtures.common import *  # noqa: F401,F403 (the shared helpers)


# ---------------------------------------------------------------- GIF

GIF_EXTENSION, GIF_IMAGE, GIF_TRAILER = 0x21, 0x2C, 0x3B


def gif_first_image(data):
    """Offset of the first image descriptor."""
    at = 13 + (3 << ((data[10] & 7) + 1) if data[10] & 0x80 else 0)
    while data[at] == GIF_EXTENSION:
        at += 2
        while data[at]:
            at += data[at] + 1
        at += 1
    assert data[at] == GIF_IMAGE
    return at


def gif_image_at(gif, left, top):
    """The image of a one-image GIF (its extensions, descriptor and data) for
    another file: placed at left, top, its global colour table made local."""
    flags = gif[10]
    table = gif[13:13 + (3 << ((flags & 7) + 1))] if flags & 0x80 else b""
    at = gif_first_image(gif)
    descriptor = bytearray(gif[at:at + 10])
    assert not descriptor[9] & 0x80 and gif[-1] == GIF_TRAILER
    struct.pack_into("<HH", descriptor, 1, left, top)
    if table:
        descriptor[9] |= 0x80 | (flags & 7)
    return gif[13 + len(table):at] + bytes(descriptor) + table + gif[at + 10:-1]


def lzw_codes(codes, size):
    """Packs codes of one width least significant bit first, as GIF sub-blocks."""
    bits = sum(c << (i * size) for i, c in enumerate(codes))
    raw = bits.to_bytes((len(codes) * size + 7) // 8, "little")
    return bytes((len(raw),)) + raw + b"\0"


def gif_fixtures():
    good("gif_2colour_7x5.gif", netpbm(["ppmtogif"], pnm(indexed(7, 5, 2, 31).convert("RGB"))), "ppmtogif",
         "two colours, minimum code size 2", check="giftopnm")
    good("gif_16colour_9x7.gif", saved(indexed(9, 7, 16, 32), "GIF"), "Pillow", "16 colours", check="giftopnm")
    good("gif_every_index_16x16.GIF", saved(indexed(16, 16, 256, 33, every=True), "GIF", optimize=False),
         "Pillow", "256 colours, each index once; upper-case extension", check="giftopnm")
    good("gif_interlaced_17x19.gif",
         netpbm(["ppmtogif", "-interlace"], pnm(indexed(17, 19, 64, 34).convert("RGB"))), "ppmtogif -interlace",
         "interlaced: rows in the four passes", check="giftopnm")
    good("gif_1x9.gif", saved(indexed(1, 9, 4, 35), "GIF"), "Pillow", "one pixel wide", check="giftopnm")
    good("gif_transparent_11x7.gif", saved(indexed(11, 7, 8, 36), "GIF", transparency=3), "Pillow",
         "transparency index 3 in the graphic control extension")
    good("gif_transparent_ppmtogif_7x5.gif",
         netpbm(["ppmtogif", "-transparent=rgb:00/00/00"], pnm(transparent_black(7, 5))),
         "ppmtogif -transparent", "transparency index written by another writer")
    plain = saved(indexed(7, 5, 8, 38), "GIF")
    size, pixels = pillow_read(plain)
    good("gif_prefix128_7x5.gif", b"\0" * 128 + plain, "Pillow, after 128 zero bytes",
         "a 128-byte prefix whose first byte is 0", read="Pillow, of the file without the prefix",
         size=size, pixels=pixels, truncate=False)

    screen = indexed(12, 10, 16, 39)
    patches = [(indexed(5, 4, 16, 40), (6, 5), 3), (indexed(3, 3, 16, 41), (1, 2), 0)]
    data = saved(screen, "GIF")[:-1]
    composed = screen.convert("RGB")
    for patch, (left, top), index in patches:
        data += gif_image_at(saved(patch, "GIF", transparency=index, optimize=False), left, top)
        colour = patch.convert("RGB")
        for y in range(patch.height):
            for x in range(patch.width):
                if patch.getpixel((x, y)) != index:
                    composed.putpixel((left + x, top + y), colour.getpixel((x, y)))
    data += bytes((GIF_TRAILER,))
    size, pixels = pillow_read(data, frame=2)
    assert pixels == composed.convert("RGBA").tobytes()
    good("gif_three_images_12x10.gif", data, "Pillow (each image), put together here",
         "three images; the later two smaller, at their positions, each with its own transparency index",
         read="Pillow, the third frame (composed at the images' positions); agrees with the composition here",
         size=size, pixels=pixels)

    base = saved(indexed(7, 5, 4, 42), "GIF")
    at = gif_first_image(base)
    bad("gif_no_signature.gif", b"XYZ" + base[3:], UNREADABLE, "Pillow, signature changed", "no \"GIF\"")
    bad("gif_code_size_1.gif", patched(base, at + 10, "B", 1), UNREADABLE, "Pillow, code size set to 1",
        "LZW minimum code size 1")
    bad("gif_code_size_9.gif", patched(base, at + 10, "B", 9), UNREADABLE, "Pillow, code size set to 9",
        "LZW minimum code size 9")
    header = b"GIF89a" + struct.pack("<HHBBB", 2, 1, 0x81, 0, 0) + b"\0\0\0\xff\xff\xff\0\0\0\xff\xff\xff"
    descriptor = bytes((GIF_IMAGE,)) + struct.pack("<HHHHB", 0, 0, 2, 1, 0)
    # Code size 2: clear 4, end 5, next free 6; code 7 is not yet defined.
    bad("gif_code_above_next.gif", header + descriptor + b"\x02" + lzw_codes([4, 0, 7, 5], 3) + b"\x3b",
        UNREADABLE, "by hand", "an LZW code above the next free code")
    zero = patched(patched(base, 6, "<H", 0), at + 5, "<H", 0)
    bad("gif_zero_width.gif", zero, UNREADABLE, "Pillow, widths set to 0", "screen and image 0 wide")
    size_limits("gif", "gif", "L", "GIF")


def transparent_black(w, h):
    """Four colours, one of them black, for ppmtogif to make transparent."""
    im = indexed(w, h, 4, 37).convert("RGB")
    im.putpixel((0, 0), (0, 0, 0))
    im.putpixel((3, 2), (0, 0, 0))
    return im


# ---------------------------------------------------------------- TIFF

TIFF_BYTE, TIFF_ASCII, TIFF_SHORT, TIFF_LONG, TIFF_RATIONAL = 1, 2, 3, 4, 5
TIFF_SIZES = {1: "B", 2: "B", 3: "H", 4: "I", 5: "II", 6: "b", 7: "B", 8: "h", 9: "i", 10: "ii", 11: "f", 12: "d"}
NEW_SUBFILE_TYPE, WIDTH, LENGTH, BITS, COMPRESSION, PHOTOMETRIC = 254, 256, 257, 258, 259, 262
STRIP_OFFSETS, SAMPLES, ROWS_PER_STRIP, STRIP_BYTES, MAX_SAMPLE = 273, 277, 278, 279, 281
WORD_ALIGNED = 32771


def tiff_file(ifds, order="<", loop=False, offsets_type=TIFF_LONG):
    """A TIFF of the given directories (tags: {tag: (type, values)}, strips:
    list of bytes or None), strips before each directory. loop: the last
    directory names itself as the next."""
    out = bytearray(b"II*\0" if order == "<" else b"MM\0*") + b"\0" * 4
    link = 4
    for tags, strips in ifds:
        tags = dict(tags)
        if strips is not None:
            offsets = []
            for s in strips:
                offsets.append(len(out))
                out += s
            tags[STRIP_OFFSETS] = (offsets_type, offsets)
            tags[STRIP_BYTES] = (TIFF_LONG, [len(s) for s in strips])
        entries = []
        for tag in sorted(tags):
            kind, values = tags[tag]
            raw = struct.pack(order + TIFF_SIZES[kind] * len(values), *values)
            if len(raw) > 4:
                out += b"\0" * (len(out) % 2)
                field = struct.pack(order + "I", len(out))
                out += raw
            else:
                field = raw.ljust(4, b"\0")
            entries.append(struct.pack(order + "HHI", tag, kind, len(values)) + field)
        out += b"\0" * (len(out) % 2)
        at = len(out)
        struct.pack_into(order + "I", out, link, at)
        out += struct.pack(order + "H", len(entries)) + b"".join(entries)
        link = len(out)
        out += b"\0" * 4
    if loop:
        struct.pack_into(order + "I", out, link, at)
    return bytes(out)


def grey_tags(w, h, bits=8, rows=None, compression=1, more=None):
    tags = {WIDTH: (TIFF_SHORT, [w]), LENGTH: (TIFF_SHORT, [h]), BITS: (TIFF_SHORT, [bits]),
            COMPRESSION: (TIFF_SHORT, [compression]), PHOTOMETRIC: (TIFF_SHORT, [1]),
            SAMPLES: (TIFF_SHORT, [1]), ROWS_PER_STRIP: (TIFF_SHORT, [h if rows is None else rows])}
    tags.update(more or {})
    return tags


def big_endian(data):
    """The same little-endian TIFF in big-endian byte order, every value of
    every directory swapped in place; 8-bit sample data is unchanged."""
    assert data[:4] == b"II*\0"
    out = bytearray(data)
    out[:4] = b"MM\0*"
    link, seen = 4, set()
    while True:
        at = u32(data, link)
        struct.pack_into(">I", out, link, at)
        if not at or at in seen:
            return bytes(out)
        seen.add(at)
        count = u16(data, at)
        struct.pack_into(">H", out, at, count)
        for e in range(at + 2, at + 2 + 12 * count, 12):
            tag, kind, n = struct.unpack_from("<HHI", data, e)
            struct.pack_into(">HHI", out, e, tag, kind, n)
            fmt = TIFF_SIZES[kind] * n
            where = e + 8
            if struct.calcsize("<" + fmt) > 4:
                where = u32(data, e + 8)
                struct.pack_into(">I", out, e + 8, where)
            struct.pack_into(">" + fmt, out, where, *struct.unpack_from("<" + fmt, data, where))
        link = at + 2 + 12 * count


def pgm(im, maxval):
    """A PGM of maxval levels (Pillow writes 255 only)."""
    w, h = im.size
    return b"P5\n%d %d\n%d\n" % (w, h, maxval) + bytes(v * maxval // 255 for v in im.tobytes())


def tiff_fixtures():
    made = {}

    def tool(name, data, how, what, **kw):
        made[name] = data
        good(name, data, how, what, **kw)

    tool("tif_1bit_miniswhite_9x7.tif", netpbm(["pnmtotiff", "-miniswhite"], saved(mono(9, 7, 91), "PPM")),
         "pnmtotiff -miniswhite",
         "1 bit, WhiteIsZero", check="tifftopnm")
    tool("tif_1bit_fill2_11x5.tif", netpbm(["pnmtotiff", "-minisblack", "-lsb2msb"], saved(mono(11, 5, 92), "PPM")),
         "pnmtotiff -minisblack -lsb2msb", "1 bit, BlackIsZero, fill order 2", check="tifftopnm")
    tool("tif_2bit_grey_9x5.tif", netpbm(["pnmtotiff"], pgm(grey(9, 5, 111, levels=4), 3)), "pnmtotiff",
         "2-bit grey ramp", check="tifftopnm")
    tool("tif_4bit_grey_7x5.tif", netpbm(["pnmtotiff"], pgm(grey(7, 5, 93, levels=16), 15)), "pnmtotiff",
         "4-bit grey ramp, odd width", check="tifftopnm")
    tool("tif_8bit_grey_7x5.tif", saved(grey(7, 5, 94), "TIFF"), "Pillow", "8-bit grey", check="tifftopnm")
    tool("tif_8bit_grey_fill2_9x5.tif", netpbm(["pnmtotiff", "-lsb2msb"], saved(grey(9, 5, 95), "PPM")),
         "pnmtotiff -lsb2msb", "8-bit grey, fill order 2 (bits of each byte reversed)", check="tifftopnm")
    tool("tif_2bit_palette_7x5.tif", netpbm(["pnmtotiff", "-indexbits=2"], pnm(indexed(7, 5, 4, 96).convert("RGB"))),
         "pnmtotiff -indexbits=2", "2-bit colour map", check="tifftopnm")
    tool("tif_4bit_palette_9x5.tif", netpbm(["pnmtotiff", "-indexbits=4"], pnm(indexed(9, 5, 16, 97).convert("RGB"))),
         "pnmtotiff -indexbits=4", "4-bit colour map", check="tifftopnm")
    tool("tif_8bit_palette_every_index_16x16.tif", saved(indexed(16, 16, 256, 98, every=True), "TIFF"), "Pillow",
         "8-bit colour map, each index once", check="tifftopnm")
    tool("tif_rgb_7x5.TIFF", saved(rgb(7, 5, 99), "TIFF"), "Pillow", "RGB; upper-case .TIFF", check="tifftopnm")
    tool("tif_rgb_1x7.tif", netpbm(["pnmtotiff", "-truecolor"], pnm(rgb(1, 7, 100))), "pnmtotiff -truecolor",
         "RGB, one pixel wide", check="tifftopnm")
    tool("tif_rgb_strips_7x9.tif", netpbm(["pnmtotiff", "-truecolor", "-rowsperstrip=2"], pnm(rgb(7, 9, 101))),
         "pnmtotiff -rowsperstrip=2", "RGB in 5 strips of 2 rows", check="tifftopnm")
    tool("tif_rgb_packbits_9x7.tif", saved(rgb(9, 7, 102), "TIFF", compression="packbits"), "Pillow",
         "RGB, PackBits", check="tifftopnm")
    tool("tif_grey_packbits_13x5.tif", netpbm(["pnmtotiff", "-packbits"], saved(grey(13, 5, 103, levels=3), "PPM")),
         "pnmtotiff -packbits", "8-bit grey, PackBits with runs", check="tifftopnm")
    tool("tif_rgb_lzw_predictor_11x7.tif",
         netpbm(["pnmtotiff", "-truecolor", "-lzw", "-predictor=2"], pnm(rgb(11, 7, 104))),
         "pnmtotiff -lzw -predictor=2", "RGB, LZW with the horizontal predictor", check="tifftopnm")
    tool("tif_grey_lzw_predictor_9x5.tif", netpbm(["pnmtotiff", "-lzw", "-predictor=2"], saved(grey(9, 5, 105), "PPM")),
         "pnmtotiff -lzw -predictor=2", "8-bit grey, LZW with the horizontal predictor", check="tifftopnm")
    tool("tif_palette_lzw_12x7.tif", saved(indexed(12, 7, 64, 106), "TIFF", compression="tiff_lzw"), "Pillow",
         "8-bit colour map, LZW without predictor", check="tifftopnm")
    for name in ("tif_1bit_miniswhite_9x7.tif", "tif_8bit_grey_7x5.tif", "tif_4bit_palette_9x5.tif",
                 "tif_rgb_strips_7x9.tif", "tif_rgb_packbits_9x7.tif", "tif_rgb_lzw_predictor_11x7.tif"):
        twin = made[name]
        size, pixels = pillow_read(twin)
        be = big_endian(twin)
        assert pillow_read(be) == (size, pixels)
        good(name.replace("tif_", "tif_be_"), be, "the little-endian twin, every value swapped here",
             "big-endian (\"MM\") twin of " + name, check="tifftopnm")

    pic = grey(7, 5, 107)
    rows = [pic.tobytes()[7 * y:7 * y + 7] for y in range(5)]
    size, pixels = (7, 5), pic.convert("RGBA").tobytes()
    small = grey(3, 2, 108).tobytes()
    reduced = grey_tags(3, 2, more={NEW_SUBFILE_TYPE: (TIFF_LONG, [1])})
    full = grey_tags(7, 5, more={NEW_SUBFILE_TYPE: (TIFF_LONG, [0])})
    data = tiff_file([(reduced, [small]), (full, [b"".join(rows)])])
    good("tif_reduced_first_7x5.tif", data, "by hand",
         "a reduced image (NewSubfileType 1) first, then the picture", read="Pillow, the second directory",
         size=size, pixels=pillow_read(data, frame=1)[1])
    good("tif_word_aligned_7x5.tif", tiff_file([(grey_tags(7, 5, compression=WORD_ALIGNED),
                                                 [b"".join(r + b"\0" for r in rows)])]), "by hand",
         "compression 32771: a padding byte after each odd-length row",
         read="by hand (no reference reads 32771 this way)", size=size, pixels=pixels)
    good("tif_rows_per_strip_0_7x5.tif", tiff_file([(grey_tags(7, 5, rows=0), [b"".join(rows)])]), "by hand",
         "RowsPerStrip 0: all rows in one strip", read="by hand (Pillow refuses RowsPerStrip 0)", size=size, pixels=pixels)
    data = tiff_file([(grey_tags(7, 5), [b"".join(rows)])], loop=True)
    assert pillow_read(data) == (size, pixels)
    good("tif_directory_loop_7x5.tif", data, "by hand", "the directory names itself as the next one")
    ramp = [0] + [min(i * (0xFF80 // 200) >> 8, 255) for i in range(1, 200)] + [255] * 56
    good("tif_max_sample_200_7x5.tif",
         tiff_file([(grey_tags(7, 5, more={MAX_SAMPLE: (TIFF_SHORT, [200])}), [b"".join(rows)])]), "by hand",
         "MaxSampleValue 200: the grey ramp reaches white at 200",
         read="by hand: the grey ramp (Pillow ignores MaxSampleValue)", size=size,
         pixels=b"".join(bytes((ramp[v],) * 3) + b"\xff" for v in pic.tobytes()))

    strips = [b"".join(rows[y:y + 2]) for y in range(0, 5, 2)]
    good("tif_short_offsets_7x5.tif", tiff_file([(grey_tags(7, 5, rows=2), strips)], offsets_type=TIFF_SHORT),
         "by hand", "three strips whose offsets are a list of SHORT values")
    past = tiff_file([(grey_tags(7, 5, rows=2), strips)])
    at = past.index(struct.pack("<HHI", STRIP_OFFSETS, TIFF_LONG, 3))
    listed = u32(past, at + 8)
    bad("tif_strip_past_end.tif", patched(past, listed + 8, "<I", len(past) + 100), UNREADABLE,
        "by hand", "the last strip's offset beyond the end of the file")
    bad("tif_deflate_7x5.tif", saved(rgb(7, 5, 109), "TIFF", compression="tiff_adobe_deflate"), UNSUPPORTED,
        "Pillow", "Deflate compression")
    bad("tif_grey16_5x3.tif", saved(Image.new("I;16", (5, 3)), "TIFF"), UNSUPPORTED, "Pillow", "16-bit grey")
    rgb4 = {**grey_tags(5, 3), BITS: (TIFF_SHORT, [4, 4, 4]), PHOTOMETRIC: (TIFF_SHORT, [2]),
            SAMPLES: (TIFF_SHORT, [3])}
    bad("tif_rgb_4bit_5x3.tif", tiff_file([(rgb4, [b"\0" * 24])]), UNSUPPORTED, "by hand", "RGB of 4 bits a sample")
    bad("tif_missing_strips_7x5.tif", tiff_file([(grey_tags(7, 5), None)]), UNREADABLE, "by hand",
        "no StripOffsets")
    bad("tif_only_reduced_3x2.tif", tiff_file([(reduced, [small])]), UNREADABLE, "by hand",
        "no directory with NewSubfileType 0")
    base = saved(grey(7, 5, 110), "TIFF")
    bad("tif_bad_byte_order.tif", b"IM" + base[2:], UNREADABLE, "Pillow, byte order \"IM\"", "neither II nor MM")
    bad("tif_zero_width.tif", tiff_file([(grey_tags(0, 5), [b"".join(rows)])]), UNREADABLE, "by hand", "width 0")
    size_limits("tif", "tif", "1", "TIFF", compression="packbits")


# ---------------------------------------------------------------- PNG and JPEG

PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"
JPEG_SOF0, JPEG_SOF2 = b"\xff\xc0", b"\xff\xc2"


def png_with_width(data, width):
    """The PNG with its IHDR width changed and the chunk's CRC made good."""
    ihdr = bytearray(data[12:29])
    struct.pack_into(">I", ihdr, 4, width)
    return data[:12] + bytes(ihdr) + struct.pack(">I", zlib.crc32(ihdr)) + data[33:]


def ppm16(im):
    """A 16-bit PPM whose samples are the 8-bit ones times 257, so that taking
    the high byte and rounding agree."""
    w, h = im.size
    return b"P6\n%d %d\n65535\n" % (w, h) + b"".join(struct.pack(">H", v * 257) for v in im.tobytes())


def jpeg_with_width(data, width):
    at = data.find(JPEG_SOF0)
    at = at if at >= 0 else data.find(JPEG_SOF2)
    return patched(data, at + 7, ">H", width)


def png_fixtures():
    good("png_rgba_7x5.png", saved(rgba(7, 5, 121), "PNG"), "Pillow", "RGBA, straight alpha", check="pngtopam")
    pal = indexed(9, 7, 6, 122)
    good("png_palette_trns_9x7.png", saved(pal, "PNG", transparency=bytes((255, 0, 128, 255, 255, 7))), "Pillow",
         "palette with a tRNS chunk (fully, partly and not transparent entries)")
    good("png_grey_11x5.png", netpbm(["pnmtopng"], saved(grey(11, 5, 123), "PPM")), "pnmtopng", "8-bit grey",
         check="pngtopam")
    keyed = indexed(9, 5, 5, 126).convert("RGB")
    good("png_rgb_colour_key_9x5.png", saved(keyed, "PNG", transparency=keyed.getpixel((2, 1))), "Pillow",
         "RGB with a tRNS colour key", check="pngtopam")
    good("png_grey_alpha_7x5.png", saved(Image.merge("LA", (grey(7, 5, 124), rgba(7, 5, 125).getchannel("A"))), "PNG"),
         "Pillow", "grey with alpha")
    good("png_interlaced_17x19.PNG", netpbm(["pnmtopng", "-interlace"], pnm(rgb(17, 19, 126))), "pnmtopng -interlace",
         "Adam7 interlaced RGB; upper-case extension", check="pngtopam")
    good("png_1bit_1x7.png", netpbm(["pnmtopng"], saved(mono(1, 7, 127), "PPM")), "pnmtopng", "1 bit, one pixel wide",
         check="pngtopam")
    good("png_16bit_rgb_5x3.png", netpbm(["pnmtopng"], ppm16(rgb(5, 3, 128))), "pnmtopng from a 16-bit PPM",
         "16 bits a sample (each the 8-bit value times 257)")
    base = saved(rgb(7, 5, 129), "PNG")
    bad("png_zero_width.png", png_with_width(base, 0), UNREADABLE, "Pillow, IHDR width 0 (CRC made good)", "width 0")
    bad("png_no_signature.png", b"\x88" + base[1:], UNREADABLE, "Pillow, first byte changed", "no PNG signature")
    size_limits("png", "png", "1", "PNG")


def jpeg_fixtures():
    good("jpeg_colour_16x9.jpg", saved(rgb(16, 9, 131), "JPEG", quality=90), "Pillow (libjpeg-turbo)",
         "baseline colour, 4:2:0", check="jpegtopnm")
    good("jpeg_grey_9x7.jpeg", netpbm(["pnmtojpeg"], saved(grey(9, 7, 132), "PPM")), "pnmtojpeg", "baseline grey",
         check="jpegtopnm")
    good("jpeg_progressive_17x11.JPG", saved(rgb(17, 11, 133), "JPEG", quality=85, progressive=True),
         "Pillow (libjpeg-turbo)", "progressive colour; upper-case extension", check="jpegtopnm")
    good("jpeg_444_7x5.JPEG", netpbm(["pnmtojpeg", "-sample=1x1"], pnm(rgb(7, 5, 134))), "pnmtojpeg -sample=1x1",
         "colour without chroma subsampling, odd size; upper-case extension", check="jpegtopnm")
    base = saved(rgb(7, 5, 135), "JPEG")
    bad("jpeg_zero_width.jpg", jpeg_with_width(base, 0), UNREADABLE, "Pillow, frame width 0", "width 0")
    bad("jpeg_no_signature.jpg", b"\xff\x00" + base[2:], UNREADABLE, "Pillow, start-of-image marker changed",
        "no JPEG start of image")
    size_limits("jpeg", "jpg", "L", "JPEG")
