"""The fixtures of the formats that store rows as they are or run-length
coded: BMP, PCX and TGA."""
import random
import struct

from PIL import Image

from picture_fixtures.common import *  # noqa: F401,F403 (the shared helpers)


# ---------------------------------------------------------------- BMP

BMP_FILE_HEADER = 14
BI_RGB, BI_RLE8, BI_BITFIELDS = 0, 1, 3
BMP_V4, BMP_V5 = 108, 124
BMP_MASKS = struct.pack("<4I", 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000)


def bmp_rows(im, bits):
    """Bottom-up rows padded to 4 bytes, as a BMP stores them (24 or 32 bits)."""
    raw = im.convert("RGBA").tobytes()
    w, h = im.size
    rows = []
    for y in range(h):
        row = b"".join(bytes((raw[i + 2], raw[i + 1], raw[i])) + (bytes((raw[i + 3],)) if bits == 32 else b"")
                       for i in range(4 * w * y, 4 * w * (y + 1), 4))
        rows.append(row + b"\0" * (-len(row) % 4))
    return rows[::-1]


def bmp(w, h, bits, rows, header_size=40, compression=BI_RGB, palette=b"", colours_used=0,
        extra=b""):
    """A Windows BMP with an info header of header_size bytes; extra follows
    the 40 bytes (masks, V4/V5 fields)."""
    info = struct.pack("<IiiHHIIiiII", header_size, w, h, 1, bits, compression,
                       sum(map(len, rows)), 2835, 2835, colours_used, 0)
    info += extra.ljust(header_size - 40, b"\0")
    offset = BMP_FILE_HEADER + len(info) + len(palette)
    pixels = b"".join(rows)
    head = b"BM" + struct.pack("<IHHI", offset + len(pixels), 0, 0, offset)
    return head + info + palette + pixels


def bmp_fixtures():
    pal2 = indexed(7, 5, 2, 11).convert("RGB")
    good("bmp_1bit_7x5.bmp", netpbm(["ppmtobmp", "-bpp", "1"], pnm(pal2)), "ppmtobmp -bpp 1",
         "1 bit, a two-colour palette that is not black and white", check="bmptopnm")
    good("bmp_4bit_9x7.bmp", netpbm(["ppmtobmp", "-bpp", "4"], pnm(indexed(9, 7, 16, 12).convert("RGB"))),
         "ppmtobmp -bpp 4", "4 bits, 16 colours, odd width", check="bmptopnm")
    every = saved(indexed(16, 16, 256, 13, every=True), "BMP")
    good("bmp_8bit_every_index_16x16.bmp", every, "Pillow", "8 bits, each of 256 indices once",
         check="bmptopnm")
    good("bmp_8bit_13x5.BMP", netpbm(["ppmtobmp", "-bpp", "8"], pnm(indexed(13, 5, 40, 14).convert("RGB"))),
         "ppmtobmp -bpp 8", "8 bits, 13-pixel rows padded to 16 bytes; upper-case extension",
         check="bmptopnm")
    good("bmp_24bit_7x5.bmp", saved(rgb(7, 5, 15), "BMP"), "Pillow", "24 bits, rows padded by 3 bytes",
         check="bmptopnm")
    good("bmp_24bit_1x6.bmp", netpbm(["ppmtobmp", "-bpp", "24"], pnm(rgb(1, 6, 16))), "ppmtobmp -bpp 24",
         "24 bits, one pixel wide", check="bmptopnm")
    good("bmp_os2_8bit_9x5.bmp", netpbm(["ppmtobmp", "-os2", "-bpp", "8"], pnm(indexed(9, 5, 20, 17).convert("RGB"))),
         "ppmtobmp -os2 -bpp 8", "OS/2 form: 12-byte header, 3-byte palette entries", check="bmptopnm")
    good("bmp_os2_24bit_5x3.bmp", netpbm(["ppmtobmp", "-os2", "-bpp", "24"], pnm(rgb(5, 3, 18))),
         "ppmtobmp -os2 -bpp 24", "OS/2 form, 24 bits", check="bmptopnm")

    alpha = rgba(7, 5, 19)
    data = saved(alpha, "BMP")
    size, colour = pillow_read(data)
    pixels = bytearray(colour)
    pixels[3::4] = alpha.tobytes()[3::4]
    good("bmp_32bit_alpha_7x5.bmp", data, "Pillow", "32 bits, 40-byte header, straight alpha",
         read="Pillow for colour (it drops the alpha of this form); alpha as stored",
         size=size, pixels=bytes(pixels))
    clear = rgb(7, 5, 20).convert("RGBA")
    clear.putalpha(0)
    data = saved(clear, "BMP")
    size, pixels = pillow_read(data)
    good("bmp_32bit_zero_alpha_7x5.bmp", data, "Pillow",
         "32 bits whose alpha bytes are all 0: opaque", size=size, pixels=opaque(pixels))

    pic = rgb(7, 5, 21)
    good("bmp_topdown_24bit_7x5.bmp", bmp(7, -5, 24, bmp_rows(pic, 24)[::-1]), "by hand",
         "24 bits stored top-down (negative height)")
    good("bmp_v4_24bit_7x5.bmp", bmp(7, 5, 24, bmp_rows(rgb(7, 5, 22), 24), header_size=BMP_V4),
         "by hand", "108-byte (V4) header, 24 bits")
    pal = indexed(9, 5, 30, 23)
    entries = b"".join(bytes((c[2], c[1], c[0], 0)) for c in colours(30, 23))
    index_rows = [bytes(pal.tobytes()[9 * y:9 * y + 9]).ljust(12, b"\0") for y in range(5)][::-1]
    good("bmp_v5_8bit_9x5.bmp", bmp(9, 5, 8, index_rows, header_size=BMP_V5, palette=entries,
                                     colours_used=30), "by hand", "124-byte (V5) header, 30-entry palette")
    good("bmp_bitfields_32bit_7x5.bmp",
         bmp(7, 5, 32, bmp_rows(rgba(7, 5, 24), 32), header_size=BMP_V5, compression=BI_BITFIELDS,
             extra=BMP_MASKS), "by hand", "V5 header, BI_BITFIELDS with the standard masks, straight alpha")
    no_alpha = rgb(7, 5, 25).convert("RGBA")
    no_alpha.putalpha(0)
    data = bmp(7, 5, 32, bmp_rows(no_alpha, 32), compression=BI_BITFIELDS, extra=BMP_MASKS[:12])
    good("bmp_bitfields_rgb_7x5.bmp", data, "by hand",
         "40-byte header, BI_BITFIELDS with red, green, blue masks; fourth bytes 0: opaque")
    data = every[:46] + struct.pack("<I", 300) + every[50:]
    size, pixels = pillow_read(every)
    good("bmp_colours_used_300.bmp", data, "Pillow, then colours-used set to 300",
         "a colours-used field above 256: 256 entries are read", read="Pillow, of bmp_8bit_every_index_16x16.bmp",
         size=size, pixels=pixels, truncate=False)

    bad("bmp_16bit_5x3.bmp", bmp(5, 3, 16, [b"\x1f\x7c" * 5 + b"\0\0"] * 3), UNSUPPORTED, "by hand",
        "16 bits per pixel")
    rle = [b"\x05\x01\x00\x00", b"\x05\x02\x00\x00", b"\x05\x03\x00\x01"]
    swapped = struct.pack("<3I", 0x000000FF, 0x0000FF00, 0x00FF0000)
    bad("bmp_bitfields_other_masks.bmp", bmp(5, 3, 32, bmp_rows(rgb(5, 3, 27), 32), compression=BI_BITFIELDS,
                                             extra=swapped), UNSUPPORTED, "by hand",
        "BI_BITFIELDS with red and blue masks exchanged")
    bad("bmp_rle8_5x3.bmp", bmp(5, 3, 8, rle, compression=BI_RLE8, palette=b"\0\0\0\0" * 4, colours_used=4),
        UNSUPPORTED, "by hand", "run-length (BI_RLE8) compression")
    small = saved(rgb(7, 5, 26), "BMP")
    bad("bmp_zero_width.bmp", patched(small, 18, "<i", 0), UNREADABLE, "Pillow, width set to 0", "width 0")
    bad("bmp_no_signature.bmp", b"XX" + small[2:], UNREADABLE, "Pillow, signature changed", "no \"BM\"")
    size_limits("bmp", "bmp", "1", "BMP")


# ---------------------------------------------------------------- PCX

PCX_PALETTE_INFO, PCX_PLANES, PCX_BYTES_PER_LINE = 68, 65, 66
PCX_RUN, PCX_PALETTE_MARK = 0xC0, 12


def pcx_8bit(w, h, rows, palette):
    """An 8-bit, one-plane PCX from rows already run-length coded."""
    head = struct.pack("<BBBBHHHHHH", 10, 5, 1, 8, 0, 0, w - 1, h - 1, 72, 72) + b"\0" * 48
    head += struct.pack("<BBHHHH", 0, 1, w, 1, 0, 0)
    head = head.ljust(128, b"\0")
    return head + b"".join(rows) + bytes((PCX_PALETTE_MARK,)) + bytes(v for c in palette for v in c).ljust(768, b"\0")


def grey_ramp_of(data, pixels, entries):
    """The pixels of a PCX with a header palette, recoloured with the grey ramp
    of `entries` entries that Quillion uses when the palette information word is 0."""
    header = [tuple(data[16 + 3 * i:19 + 3 * i]) for i in range(entries)]
    step = 255 // (entries - 1)
    out = bytearray(pixels)
    for i in range(0, len(out), 4):
        v = header.index(tuple(out[i:i + 3])) * step
        out[i:i + 3] = bytes((v, v, v))
    return bytes(out)


def pcx_fixtures():
    good("pcx_1bit_7x5.pcx", saved(mono(7, 5, 51), "PCX"), "Pillow", "1 bit, one plane", check="pcxtoppm")
    good("pcx_4planes_9x7.pcx", netpbm(["ppmtopcx"], pnm(indexed(9, 7, 16, 52).convert("RGB"))), "ppmtopcx",
         "1 bit, 4 planes, the header's 16-entry palette", check="pcxtoppm")
    three = netpbm(["ppmtopcx", "-planes", "3"], pnm(indexed(7, 5, 8, 53).convert("RGB")))
    good("pcx_3planes_7x5.pcx", three, "ppmtopcx -planes 3", "1 bit, 3 planes, 8 colours of the header palette",
         read="pcxtoppm", **pcx_read(three))
    two = netpbm(["ppmtopcx", "-planes", "2"], pnm(indexed(7, 5, 4, 54).convert("RGB")))
    good("pcx_2planes_7x5.pcx", two, "ppmtopcx -planes 2", "1 bit, 2 planes, header palette", check="pcxtoppm")
    size, pixels = pillow_read(two)
    good("pcx_2planes_no_palette_info_7x5.pcx", patched(two, PCX_PALETTE_INFO, "<H", 0),
         "ppmtopcx -planes 2, palette information word set to 0",
         "4 colours without palette information: black, 0x555555, 0xAAAAAA, white",
         read="Pillow's indices (of pcx_2planes_7x5.pcx) through the grey ramp", size=size,
         pixels=grey_ramp_of(two, pixels, 4))
    packed = netpbm(["ppmtopcx", "-packed"], pnm(indexed(11, 5, 16, 55).convert("RGB")))
    good("pcx_4bit_packed_11x5.pcx", packed, "ppmtopcx -packed", "4 bits, one plane, header palette",
         read="pcxtoppm", **pcx_read(packed))
    every = saved(indexed(16, 16, 256, 56, every=True), "PCX")
    good("pcx_8bit_every_index_16x16.pcx", every, "Pillow", "8 bits, 256-colour palette after the data",
         check="pcxtoppm")
    good("pcx_8bit_13x7.PCX", netpbm(["ppmtopcx", "-8bit"], pnm(indexed(13, 7, 40, 57).convert("RGB"))),
         "ppmtopcx -8bit", "8 bits, odd width; upper-case extension", check="pcxtoppm")
    good("pcx_24bit_7x5.pcx", saved(rgb(7, 5, 58), "PCX"), "Pillow", "8 bits, 3 planes (red, green, blue)",
         check="pcxtoppm")
    good("pcx_24bit_1x6.pcx", netpbm(["ppmtopcx", "-24bit"], pnm(rgb(1, 6, 59))), "ppmtopcx -24bit",
         "3 planes, one pixel wide", check="pcxtoppm")
    plain = saved(indexed(7, 5, 30, 60), "PCX")
    good("pcx_palette_769_7x5.pcx", plain[:-769] + b"\0\1\2\3" + plain[-769:],
         "Pillow, 4 bytes put before the palette", "the 256-colour palette found 769 bytes from the end",
         truncate=False)
    pal = colours(8, 61)
    rows = [bytes((1, 2, PCX_RUN | 3, 5)), bytes((3, 4, 6, 7)), bytes((PCX_RUN | 4, 2))]
    pixels = b"\0\0\0\0" * 4 + b"".join(bytes(pal[i]) + b"\xff" for i in (3, 4, 6, 7) + (2,) * 4)
    good("pcx_run_past_row_4x3.pcx", pcx_8bit(4, 3, rows, pal), "by hand",
         "the first row's run passes the row end: that row is the fill pixel (transparent black)",
         read="by hand (Pillow carries the run into the next row)", size=(4, 3), pixels=pixels)

    bad("pcx_2bit_packed_7x5.pcx", netpbm(["ppmtopcx", "-packed"], pnm(indexed(7, 5, 4, 62).convert("RGB"))),
        UNREADABLE, "ppmtopcx -packed", "2 bits per pixel")
    base = saved(indexed(9, 5, 30, 63), "PCX")
    bad("pcx_short_bytes_per_line.pcx", patched(base, PCX_BYTES_PER_LINE, "<H", 4), UNREADABLE,
        "Pillow, bytes per line set to 4", "fewer bytes per line than 9 pixels need")
    bad("pcx_8bit_2planes.pcx", patched(base, PCX_PLANES, "B", 2), UNREADABLE, "Pillow, planes set to 2",
        "8 bits in 2 planes")
    bad("pcx_zero_width.pcx", patched(base, 4, "<HHH", 5, 0, 4), UNREADABLE, "Pillow, xmin 5 and xmax 4",
        "width 0")
    bad("pcx_no_signature.pcx", b"\x0b" + base[1:], UNREADABLE, "Pillow, first byte 11", "not a PCX file")
    size_limits("pcx", "pcx", "1", "PCX")


def pcx_read(data):
    """size and pixels as pcxtoppm reads the file (Pillow does not read it)."""
    size, pixels = netpbm_read("pcxtoppm", data)
    return {"size": size, "pixels": pixels}


# ---------------------------------------------------------------- TGA

TGA_COLOUR_MAPPED, TGA_TRUE_COLOUR, TGA_RLE = 1, 2, 8
TGA_TOP_DOWN, TGA_ALPHA_BITS = 0x20, 0x0F
TGA_EXTENSION_SIZE, TGA_PREMULTIPLIED = 495, 4


def tga(w, h, depth, image_type, descriptor, pixels, cmap=b"", first=0, entries=0, entry_bits=0, tail=b""):
    head = struct.pack("<BBBHHBHHHHBB", 0, 1 if entry_bits else 0, image_type, first, entries, entry_bits,
                       0, 0, w, h, depth, descriptor)
    return head + cmap + pixels + tail


def tga_footer(extension_offset):
    return struct.pack("<II", extension_offset, 0) + b"TRUEVISION-XFILE.\0"


def widen5(v):
    return (v << 3) | (v >> 2)


def tga16(word, alpha_bit):
    """The straight RGBA of a 16-bit TGA pixel; bit 15 is alpha (set = opaque)
    only when the descriptor declares one alpha bit."""
    rgba_ = bytes((widen5(word >> 10 & 31), widen5(word >> 5 & 31), widen5(word & 31)))
    return rgba_ + (b"\0" if alpha_bit and not word & 0x8000 else b"\xff")


def near(a, b):
    return all(abs(x - y) <= 1 for x, y in zip(a, b))


def tga_16bit(name, w, h, seed, alpha_bit, what):
    rnd = random.Random(seed)
    words = [rnd.randrange(0x10000) for _ in range(w * h)]
    rows = [words[w * y:w * (y + 1)] for y in range(h)]
    data = tga(w, h, 16, TGA_TRUE_COLOUR, 1 if alpha_bit else 0,
               b"".join(struct.pack("<%dH" % w, *r) for r in rows[::-1]))
    pixels = b"".join(tga16(v, alpha_bit) for v in words)
    # Pillow widens 5 bits as v * 255 / 31, one step off at most, and reads no alpha bit.
    assert near(opaque(pillow_read(data)[1]), opaque(pixels))
    good(name, data, "by hand", what, read="by hand: each 5-bit v as 8v + v / 4, rounded down (Pillow's colours agree within 1)",
         size=(w, h), pixels=pixels)


def tga_fixtures():
    good("tga_8bit_cmap_9x7.tga", saved(indexed(9, 7, 20, 71), "TGA"), "Pillow",
         "colour-mapped (type 1), 24-bit map entries, bottom-up", check="tgatoppm")
    good("tga_8bit_cmap_rle_topdown_11x7.tga", saved(indexed(11, 7, 6, 72), "TGA", rle=True, orientation=1),
         "Pillow", "run-length colour-mapped (type 9), top-down")
    good("tga_grey_7x5.tga", saved(grey(7, 5, 73), "TGA"), "Pillow", "grey (type 3)", check="tgatoppm")
    good("tga_grey_rle_9x5.tga", netpbm(["pamtotga"], saved(grey(9, 5, 74, levels=4), "PPM")), "pamtotga",
         "run-length grey (type 11)", check="tgatoppm")
    good("tga_1bit_16x5.tga", saved(mono(16, 5, 75), "TGA"), "Pillow",
         "1 bit (type 3): 1 white, 0 black; rows of whole bytes")
    good("tga_24bit_7x5.tga", saved(rgb(7, 5, 76), "TGA"), "Pillow", "24 bits, bottom-up", check="tgatoppm")
    good("tga_24bit_rle_topdown_9x7.TGA", saved(rgb(9, 7, 77), "TGA", rle=True, orientation=1), "Pillow",
         "run-length 24 bits (type 10), top-down; upper-case extension", check="tgatoppm")
    flat = indexed(13, 6, 3, 78).convert("RGB")
    good("tga_24bit_id_7x5.tga", saved(rgb(7, 5, 89), "TGA", id_section=b"Quillion title"), "Pillow",
         "24 bits after a 14-byte image identification field", check="tgatoppm")
    pic = rgb(5, 3, 90).tobytes()
    rows = [b"".join(bytes((pic[i + 2], pic[i + 1], pic[i])) for i in range(15 * y, 15 * y + 15, 3)) for y in range(3)]
    data = tga(5, 3, 24, TGA_TRUE_COLOUR, TGA_TOP_DOWN, b"".join(rows), cmap=b"\x10\x20\x30" * 6, entries=6,
               entry_bits=24)
    size, pixels = netpbm_read("tgatoppm", data)
    assert pixels == rgb(5, 3, 90).convert("RGBA").tobytes()
    good("tga_24bit_unused_cmap_5x3.tga", data, "by hand", "true colour with a colour map in the file, which is skipped",
         read="tgatoppm (Pillow refuses it)", size=size, pixels=pixels)
    good("tga_24bit_rle_13x6.tga", netpbm(["pamtotga", "-rgb"], pnm(flat)), "pamtotga -rgb",
         "run-length 24 bits with long runs, bottom-up", check="tgatoppm")
    good("tga_32bit_alpha_7x5.tga", saved(rgba(7, 5, 79), "TGA"), "Pillow", "32 bits, 8 alpha bits, straight")
    good("tga_32bit_rle_alpha_9x5.tga", saved(rgba(9, 5, 80), "TGA", rle=True), "Pillow",
         "run-length 32 bits with alpha")
    data = saved(rgba(7, 5, 81), "TGA")
    size, pixels = pillow_read(data)
    good("tga_32bit_no_alpha_bits_7x5.tga", patched(data, 17, "B", data[17] & ~TGA_ALPHA_BITS),
         "Pillow, descriptor's alpha bits set to 0", "32 bits whose descriptor declares no alpha: opaque",
         read="Pillow for colour; opaque (Pillow reads the alpha bytes)", size=size, pixels=opaque(pixels))
    clear = rgb(7, 5, 82).convert("RGBA")
    clear.putalpha(0)
    data = saved(clear, "TGA")
    size, pixels = pillow_read(data)
    good("tga_32bit_zero_alpha_7x5.tga", data, "Pillow", "32 bits whose alpha bytes are all 0: opaque",
         read="Pillow for colour; opaque (Pillow reads it transparent)", size=size, pixels=opaque(pixels))
    tga_16bit("tga_16bit_7x5.tga", 7, 5, 83, False, "16 bits (5-5-5), no alpha bit declared: bit 15 ignored")
    tga_16bit("tga_16bit_alpha_9x5.tga", 9, 5, 84, True, "16 bits, one alpha bit declared: bit 15 set is opaque")

    rnd = random.Random(85)
    words = [rnd.randrange(0x8000) for _ in range(8)]
    indices = [4 + (x * 3 + y) % 8 for y in range(5) for x in range(7)]
    rows = [bytes(indices[7 * y:7 * y + 7]) for y in range(5)]
    data = tga(7, 5, 8, TGA_COLOUR_MAPPED, TGA_TOP_DOWN, b"".join(rows), cmap=struct.pack("<8H", *words),
               first=4, entries=8, entry_bits=16)
    pixels = b"".join(tga16(words[i - 4], False) for i in indices)
    assert near(pillow_read(data)[1], pixels)
    good("tga_cmap16_first4_7x5.tga", data, "by hand",
         "16-bit map entries from index 4 on, top-down", read="by hand (Pillow agrees within 1)",
         size=(7, 5), pixels=pixels)

    pic = rgb(5, 4, 86).tobytes()
    bgr = [bytes((pic[i + 2], pic[i + 1], pic[i])) for i in range(0, len(pic), 3)]
    order = [bgr[5 * y:5 * y + 5] for y in range(4)][::-1]
    flat = [p for r in order for p in r]
    # Packets of 3 raw, a run of 4 over the row end, 6 raw over the next, the rest raw.
    flat[3:7] = [flat[3]] * 4
    packets = (bytes((2,)) + b"".join(flat[0:3]) + bytes((0x80 | 3,)) + flat[3]
               + bytes((5,)) + b"".join(flat[7:13]) + bytes((6,)) + b"".join(flat[13:20]))
    data = tga(5, 4, 24, TGA_TRUE_COLOUR | TGA_RLE, 0, packets)
    stored = [flat[5 * y:5 * y + 5] for y in range(4)][::-1]
    good("tga_rle_across_rows_5x4.tga", data, "by hand",
         "run-length packets, a run and a raw packet crossing row ends, carried into the next row",
         read="by hand (Pillow refuses packets that cross rows)", size=(5, 4),
         pixels=b"".join(bytes((p[2], p[1], p[0], 255)) for row in stored for p in row))

    alpha = rgba(7, 5, 87)
    pre = bytearray()
    for r, g, b, a in alpha.getdata():
        pre += bytes((b * a // 255, g * a // 255, r * a // 255, a))
    rows = [bytes(pre[28 * y:28 * y + 28]) for y in range(5)]
    body = tga(7, 5, 32, TGA_TRUE_COLOUR, TGA_TOP_DOWN | 8, b"".join(rows))
    extension = struct.pack("<H", TGA_EXTENSION_SIZE).ljust(TGA_EXTENSION_SIZE - 1, b"\0") + bytes((TGA_PREMULTIPLIED,))
    data = body + extension + tga_footer(len(body))
    good("tga_premultiplied_7x5.tga", data, "by hand",
         "32 bits, 2.0 extension area saying premultiplied: taken as stored",
         read="Pillow (it reads the bytes as they are)", alpha="premultiplied", truncate=False)
    bad("tga_premultiplied_truncated.tga", body[:18 + 70], UNREADABLE, "first 88 bytes of tga_premultiplied_7x5.tga",
        "ends inside its data (7 x 5 picture)")

    bad("tga_16bit_indices.tga", tga(3, 2, 16, TGA_COLOUR_MAPPED, 0, b"\0\0" * 6, cmap=b"\0\0\0" * 2, entries=2,
                                     entry_bits=24), UNSUPPORTED, "by hand", "colour-mapped with 16-bit indices")
    bad("tga_depth_12.tga", tga(3, 2, 12, TGA_TRUE_COLOUR, 0, b"\0" * 12), UNSUPPORTED, "by hand",
        "12 bits per pixel")
    bad("tga_cmap_past_256.tga", tga(2, 1, 8, TGA_COLOUR_MAPPED, 0, b"\0\1", cmap=b"\0\0\0" * 10, first=250,
                                     entries=10, entry_bits=24), UNREADABLE, "by hand",
        "colour map from index 250 with 10 entries")
    base = saved(rgb(7, 5, 88), "TGA")
    bad("tga_zero_width.tga", patched(base, 12, "<H", 0), UNREADABLE, "Pillow, width set to 0", "width 0")
    size_limits("tga", "tga", "L", "TGA", rle=True)
