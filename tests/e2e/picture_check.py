#!/usr/bin/env python3
"""Checks a screenshot (xwd) of zarnline's picture: the banner's one-pixel strokes all equally
tall, in one of the sixteen VGA text colours, and the picture where the 4:3 fit puts it.

Usage: picture_check.py SHOT.xwd
Prints what it measured; exits 1 when a check fails."""
import struct
import sys

VGA_TEXT_COLOURS = {
    (0, 0, 0), (0, 0, 170), (0, 170, 0), (0, 170, 170), (170, 0, 0), (170, 0, 170),
    (170, 85, 0), (170, 170, 170), (85, 85, 85), (85, 85, 255), (85, 255, 85), (85, 255, 255),
    (255, 85, 85), (255, 85, 255), (255, 255, 85), (255, 255, 255),
}


def read_xwd(path):
    """The width, height and a function giving row y as (red, green, blue) pixels."""
    data = open(path, "rb").read()
    fields = struct.unpack(">25I", data[:100])
    header_size, width, height = fields[0], fields[4], fields[5]
    byte_order, bits_per_pixel, bytes_per_line = fields[7], fields[11], fields[12]
    masks, colours = fields[14:17], fields[19]
    if bits_per_pixel not in (8, 16, 32):
        sys.exit(f"{path}: {bits_per_pixel} bits a pixel, not 8, 16 or 32")
    start = header_size + 12 * colours
    order = "<" if byte_order == 0 else ">"
    if bits_per_pixel == 8:
        # Each pixel a cell of the window's colour map, which the file holds after its header.
        cells = {}
        for i in range(colours):
            pixel, red, green, blue = struct.unpack_from(">I3H", data, header_size + 12 * i)
            cells[pixel] = (red >> 8, green >> 8, blue >> 8)
        return width, height, lambda y: [cells[p] for p in data[start + y * bytes_per_line:
                                                               start + y * bytes_per_line + width]]
    shifts = [(m & -m).bit_length() - 1 for m in masks]
    # Each channel in 8 bits, whatever its width on the display (5, 6, 8 or 10).
    fulls = [m >> s for m, s in zip(masks, shifts)]
    word = "I" if bits_per_pixel == 32 else "H"

    def row(y):
        line = struct.unpack_from(f"{order}{width}{word}", data, start + y * bytes_per_line)
        return [tuple((((p & m) >> s) * 255 + f // 2) // f for m, s, f in zip(masks, shifts, fulls))
                for p in line]

    return width, height, row


def fit_centred(width, height):
    fitted_width = min(width, (2 * height * 4 + 3) // 6)
    fitted_height = min(height, (2 * fitted_width * 3 + 4) // 8)
    return (width - fitted_width) // 2, (height - fitted_height) // 2, fitted_width, fitted_height


def main():
    width, height, row_at = read_xwd(sys.argv[1])
    left, top, box_width, box_height = fit_centred(width, height)
    scale = box_height / 200
    banner = [row_at(y)[left:left + box_width] for y in range(top, top + int(8 * scale) + 1)]
    counts = {}
    for row in banner:
        for pixel in row:
            if pixel != (0, 0, 0):
                counts[pixel] = counts.get(pixel, 0) + 1
    if not counts:
        sys.exit(f"no banner at {left},{top} {box_width}x{box_height}")
    ink = max(counts, key=counts.get)
    ink_power = sum(c * c for c in ink)
    # Down each column, a run of inked window pixels is a stroke; its height is the ink it
    # holds. Only columns wholly inside one picture column count, and only runs with a wholly
    # inked pixel: the rest mix with a neighbour from the side.
    heights = []
    for x in range(box_width):
        if (x * 320 // box_width + 1) * box_width < (x + 1) * 320:
            continue
        run, peak = 0.0, 0.0
        for row in banner + [[(0, 0, 0)] * box_width]:
            cover = sum(a * b for a, b in zip(row[x], ink)) / ink_power
            if cover > 0.02:
                run += cover
                peak = max(peak, cover)
            elif run:
                if run < 1.5 * scale and peak > 0.98:
                    heights.append(run)
                run, peak = 0.0, 0.0
    failures = []
    # A display of 5 or 6 bits a channel shows each colour as near as it can.
    if not any(all(abs(a - b) <= 8 for a, b in zip(ink, colour)) for colour in VGA_TEXT_COLOURS):
        failures.append(f"banner colour {ink} is not a VGA text colour")
    if len(heights) < 20:
        failures.append(f"only {len(heights)} one-pixel strokes found")
    else:
        low, high = min(heights), max(heights)
        print(f"{width}x{height}: {len(heights)} one-pixel strokes, {low:.2f} to {high:.2f}"
              f" window pixels tall, a picture pixel is {scale:.2f}")
        if high - low > 0.15 or abs(low - scale) > 0.15:
            failures.append("strokes of different heights")
    for failure in failures:
        print("FAIL:", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
