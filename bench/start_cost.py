#!/usr/bin/env python3
"""How dear the programs are to start, side by side with small programs that do as little:

- zarnline with no screen (it reports and ends) against `shuf -i 1-40`;
- zarnline's first picture in a terminal against cmatrix's, and the peak memory of each there;
- pairDeal against `shuf -i 1-40 -o FILE`, in time and in peak memory;
- pairDeal's whole board on a terminal that answers its questions at once, against
  `shuf -i 1-40`'s last number there.

Each figure is the median over alternating rounds, with its range. Times of whole runs come from
hyperfine (-N, no shell); the terminal is a pseudo-terminal of 80 x 25 cells that answers the
device attributes at once, as a local terminal does, and "the first picture" is the first
visible character that reaches it.

Usage: start_cost.py ZARNLINE PAIRDEAL [ROUNDS]
"""

import json
import os
import pty
import re
import select
import statistics
import struct
import subprocess
import sys
import tempfile
import termios
import fcntl
import time

from pty_program import end_with_key

ESCAPE = re.compile(rb"\x1b(\[[0-?]*[ -/]*[@-~]|\][^\x07\x1b]*(\x07|\x1b\\)|_[^\x1b]*\x1b\\|P[^\x1b]*\x1b\\|[()][0-9A-Za-z]|.)")


def hyperfine_median(command, runs, cwd):
    with tempfile.NamedTemporaryFile(suffix=".json") as out:
        subprocess.run(["hyperfine", "-N", "-i", "-w", "5", "-r", str(runs), "--output", "null",
                        "--export-json", out.name, command], cwd=cwd, check=True,
                       stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL)
        return json.load(open(out.name))["results"][0]["median"] * 1000


def peak_kib(argv, cwd):
    out = subprocess.run(["/usr/bin/time", "-f", "%M", *argv], cwd=cwd, stdin=subprocess.DEVNULL,
                         stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    return int(out.stderr.strip().splitlines()[-1])


def in_terminal(argv, env):
    """Milliseconds to the first visible character, and peak KiB after a second of running."""
    start = time.monotonic()
    pid, fd = pty.fork()
    if pid == 0:
        os.execvpe(argv[0], argv, env)
    fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
    seen, first = b"", None
    deadline = start + 3
    while time.monotonic() < deadline:
        ready, _, _ = select.select([fd], [], [], 0.05)
        if not ready:
            if first is not None and time.monotonic() - start > 1:
                break
            continue
        try:
            chunk = os.read(fd, 65536)
        except OSError:
            break
        seen += chunk
        if b"\x1b[c" in chunk or b"\x1b[0c" in chunk:
            os.write(fd, b"\x1b[?62;22c")
        if first is None and ESCAPE.sub(b"", seen).strip(b" \r\n\x00\x07"):
            first = (time.monotonic() - start) * 1000
    # The child's own high-water mark: its rusage would count the forked copy of this script.
    peak = 0
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("VmHWM:"):
                peak = int(line.split()[1])
    end_with_key(pid, fd)
    return first, peak


def to_last_line(argv, env, last, cwd):
    """Milliseconds from the start to `last` on a pseudo-terminal that answers the device
    attributes and the cursor position (UTF-8 decoded) at once, the program then run out."""
    start = time.monotonic()
    pid, fd = pty.fork()
    if pid == 0:
        os.chdir(cwd)
        os.execvpe(argv[0], argv, env)
    fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
    seen, shown = b"", None
    while shown is None and time.monotonic() - start < 5:
        ready, _, _ = select.select([fd], [], [], 0.05)
        if not ready:
            continue
        try:
            chunk = os.read(fd, 65536)
        except OSError:
            break
        seen += chunk
        if b"\x1b[c" in chunk or b"\x1b[0c" in chunk:
            os.write(fd, b"\x1b[?62;22c")
        if b"\x1b[6n" in chunk:
            os.write(fd, b"\x1b[2;2R")
        if last in ESCAPE.sub(b"", seen):
            shown = (time.monotonic() - start) * 1000
    end_with_key(pid, fd)
    return shown


def summary(name, values, unit):
    return f"{name:44} {statistics.median(values):8.2f} {unit} ({min(values):.2f}-{max(values):.2f})"


def main():
    zarnline, pairdeal = sys.argv[1], sys.argv[2]
    rounds = int(sys.argv[3]) if len(sys.argv) > 3 else 5
    work = tempfile.mkdtemp()
    bare = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
    os.environ.clear()
    os.environ.update(bare)
    terminal_env = dict(bare, TERM="xterm-256color", LANG="C.UTF-8")
    figures = {key: [] for key in ("shuf", "no_screen", "shuf_o", "pairdeal", "shuf_o_mem",
                                   "pairdeal_mem", "first_z", "first_c", "mem_z", "mem_c", "board_s",
                                   "board_p")}
    for round_number in range(rounds):
        order = [0, 1] if round_number % 2 == 0 else [1, 0]
        for which in order:
            if which == 0:
                figures["shuf"].append(hyperfine_median("shuf -i 1-40", 100, work))
                figures["shuf_o"].append(hyperfine_median("shuf -i 1-40 -o out", 100, work))
                figures["shuf_o_mem"].append(peak_kib(["shuf", "-i", "1-40", "-o", "out"], work))
                figures["board_s"].append(to_last_line(["shuf", "-i", "1-40"], terminal_env, b"40",
                                                       work))
                first, memory = in_terminal(["cmatrix"], terminal_env)
                figures["first_c"].append(first)
                figures["mem_c"].append(memory)
            else:
                figures["no_screen"].append(hyperfine_median(zarnline, 100, work))
                figures["pairdeal"].append(hyperfine_median(pairdeal, 100, work))
                figures["pairdeal_mem"].append(peak_kib([pairdeal], work))
                figures["board_p"].append(to_last_line([pairdeal], terminal_env, b" 40 ", work))
                first, memory = in_terminal([zarnline], terminal_env)
                figures["first_z"].append(first)
                figures["mem_z"].append(memory)
    ratio = lambda a, b: [x / y for x, y in zip(figures[a], figures[b])]
    print(summary("shuf -i 1-40", figures["shuf"], "ms"))
    print(summary("zarnline, no screen", figures["no_screen"], "ms"))
    print(summary("  ratio", ratio("no_screen", "shuf"), "x"))
    print(summary("cmatrix, first picture", figures["first_c"], "ms"))
    print(summary("zarnline, first picture", figures["first_z"], "ms"))
    print(summary("  ratio", ratio("first_z", "first_c"), "x"))
    print(summary("cmatrix, peak memory", [m / 1024 for m in figures["mem_c"]], "MB"))
    print(summary("zarnline in a terminal, peak memory", [m / 1024 for m in figures["mem_z"]], "MB"))
    print(summary("  ratio", ratio("mem_z", "mem_c"), "x"))
    print(summary("shuf -i 1-40 -o FILE", figures["shuf_o"], "ms"))
    print(summary("pairDeal", figures["pairdeal"], "ms"))
    print(summary("  ratio", ratio("pairdeal", "shuf_o"), "x"))
    print(summary("shuf -i 1-40 -o FILE, peak memory", [m / 1024 for m in figures["shuf_o_mem"]], "MB"))
    print(summary("pairDeal, peak memory", [m / 1024 for m in figures["pairdeal_mem"]], "MB"))
    print(summary("  ratio", ratio("pairdeal_mem", "shuf_o_mem"), "x"))
    print(summary("shuf -i 1-40 in a terminal, to its last number", figures["board_s"], "ms"))
    print(summary("pairDeal in a terminal, to its board", figures["board_p"], "ms"))
    print(summary("  ratio", ratio("board_p", "board_s"), "x"))


if __name__ == "__main__":
    main()
