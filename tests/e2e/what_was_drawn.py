#!/usr/bin/env python3
"""Says what zarnline chose to draw with, from the bytes it wrote to a terminal (a typescript
recorded with `script -qf`): the way of drawing and the colours, as one line such as
"kitty image, 12 edits" or "braille, 256 colours".

Usage: what_was_drawn.py TYPESCRIPT
Exits 1 when the bytes hold no drawing at all."""
import re
import sys

data = open(sys.argv[1], "rb").read()

whole_images = data.count(b"\x1b_Ga=T")
# Edits of the picture's own image: the start-up question edits a test image of its own, never
# shown, whose edit says nothing about how the picture is drawn.
edits = len(re.findall(rb"\x1b_Ga=f,[^;\x1b]*\bi=7531\b", data))
sixels = len(re.findall(rb"\x1bP[0-9;]*q", data))
braille = len(re.findall(rb"\xe2[\xa0-\xa3][\x80-\xbf]", data))
half_blocks = len(re.findall(rb"\xe2\x96[\x80\x84]", data)) + len(re.findall(rb"[\xdc\xdf]", data))
direct = re.search(rb"\x1b\[[0-9;]*[34]8;2;", data)
indexed = re.search(rb"\x1b\[[0-9;]*[34]8;5;", data)
basic = re.search(rb"\x1b\[(?:[0-9]+;)*(?:3[0-7]|4[0-7]|9[0-7]|10[0-7])(?:;[0-9]+)*m", data)

if whole_images:
    kind = f"kitty image, {edits} edits" if edits else f"kitty images, {whole_images} whole"
    print(kind)
elif sixels:
    print(f"sixels, {sixels} pictures")
else:
    cells = "braille" if braille else "half blocks" if half_blocks else "ASCII cells"
    colours = ("24-bit colour" if direct else "256 colours" if indexed else
               "16 colours" if basic else "no colour")
    if not (braille or half_blocks or basic or indexed or direct):
        print("nothing drawn")
        sys.exit(1)
    print(f"{cells}, {colours}")
