#!/usr/bin/env python3
"""Checks a screenshot (xwd) of zarnline's picture for the frame rate block: the labels
"FPS: " and "Load:" in the program's glyphs, white on black, in the picture's last two text
rows from 4 picture pixels in. Each picture pixel is read at its centre.

Usage: fps_check.py SHOT.xwd
Prints the block as it was read; exits 1 when the labels are not there."""
import sys

from picture_check import fit_centred, read_xwd

LABELS = """\
#######.######....####..................
.##...#..##..##..##..##....##...........
.##.#....##..##...##.......##...........
.####....#####.....##...................
.##.#....##.........##..................
.##......##......##..##....##...........
####....####......####.....##...........
........................................
####.......................###..........
.##.........................##.....##...
.##......#####...####....#####.....##...
.##.....##...##.....##..##..##..........
.##...#.##...##..#####..##..##..........
.##..##.##...##.##..##..##..##.....##...
#######..#####...###.##..###.##....##...
........................................"""

# The figures after the labels are read too, for the log; they change every second.
COLUMNS = 11 * 8


def main():
    width, height, row_at = read_xwd(sys.argv[1])
    left, top, box_width, box_height = fit_centred(width, height)
    read = []
    for y in range(184, 200):
        row = row_at(top + int((y + 0.5) * box_height / 200))
        line = ""
        for x in range(4, 4 + COLUMNS):
            pixel = row[left + int((x + 0.5) * box_width / 320)]
            line += "#" if pixel == (255, 255, 255) else "." if pixel == (0, 0, 0) else "?"
        read.append(line)
    print("\n".join(read))
    labels = "\n".join(line[:40] for line in read)
    if labels != LABELS:
        print("FAIL: no frame rate labels in the lower left corner")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
