#!/usr/bin/env python3
"""The programs' own memory beside their peers', as /proc/PID/smaps_rollup tells it:

- zarnline drawing in a terminal against cmatrix, each read after a second of running on an
  80 x 25 pseudo-terminal that answers the device attributes at once;
- pairDeal against `shuf -i 1-40 -o FILE`, each read at its end (stop_at_exit.so, preloaded
  into both, stops the process as it goes), output to /dev/null;
- beside them, read the same way, the smallest C program and the smallest C++ program
  (smallest_c and smallest_cxx, found beside stop_at_exit.so): what the shared C++ runtime
  costs any program before it does anything of its own.

Pss is the process's share of every page it maps (a library page shared by n processes counts
1/n), Private the pages no other process maps (Private_Clean + Private_Dirty), as
/proc/PID/smaps gives them mapping by mapping; the stopper's own mappings are left out, as they
are the measuring's, not the program's. Each figure is the median over alternating rounds, with
its range; a ratio is the median of the rounds' ratios.

Usage: own_memory.py ZARNLINE PAIRDEAL STOP_AT_EXIT_SO [ROUNDS]
"""

import fcntl
import os
import pty
import select
import statistics
import struct
import subprocess
import sys
import tempfile
import termios
import time

from pty_program import end_with_key

FIELDS = ("Pss", "Private_Clean", "Private_Dirty")


LEFT_OUT = "stop_at_exit.so"


def rollup(pid):
    """Pss and Private in KiB, over every mapping but the stopper's."""
    values = dict.fromkeys(FIELDS, 0)
    counted = True
    with open(f"/proc/{pid}/smaps") as smaps:
        for line in smaps:
            name, _, rest = line.partition(":")
            if name in FIELDS:
                if counted:
                    values[name] += int(rest.split()[0])
            elif " " in name:  # a mapping's first line: its addresses, ..., its path
                counted = not line.rstrip().endswith("/" + LEFT_OUT)
    return values["Pss"], values["Private_Clean"] + values["Private_Dirty"]


def in_terminal(argv, env):
    """Reads the memory of a program drawing in a terminal after a second, then ends it."""
    pid, fd = pty.fork()
    if pid == 0:
        os.execvpe(argv[0], argv, env)
    fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
    start = time.monotonic()
    while time.monotonic() - start < 1.0:
        ready, _, _ = select.select([fd], [], [], 0.05)
        if not ready:
            continue
        try:
            chunk = os.read(fd, 65536)
        except OSError:
            break
        if b"\x1b[c" in chunk or b"\x1b[0c" in chunk:
            os.write(fd, b"\x1b[?62;22c")
    figures = rollup(pid)
    end_with_key(pid, fd)
    return figures


def at_its_end(argv, env, cwd):
    """Reads the memory of a program that ends by itself, as it ends."""
    child = subprocess.Popen(argv, env=env, cwd=cwd, stdin=subprocess.DEVNULL,
                             stdout=subprocess.DEVNULL)
    _, status = os.waitpid(child.pid, os.WUNTRACED)
    if not os.WIFSTOPPED(status):
        raise SystemExit(f"{argv[0]} ended without stopping: is the stopper preloaded?")
    figures = rollup(child.pid)
    os.kill(child.pid, 18)  # SIGCONT
    child.wait()
    return figures


def companions(smallest_cxx, stopped, bare, cwd):
    """Processes held for the whole measuring that map the libraries every desktop has some
    program mapping: the C++ runtime (the smallest C++ program, stopped at its end) and libtinfo
    (a shell). Without them a library's pages count as one program's own, or not, by what else
    the machine happens to run."""
    held = subprocess.Popen([smallest_cxx], env=stopped, cwd=cwd, stdin=subprocess.DEVNULL,
                            stdout=subprocess.DEVNULL)
    _, status = os.waitpid(held.pid, os.WUNTRACED)
    if not os.WIFSTOPPED(status):
        raise SystemExit(f"{smallest_cxx} ended without stopping: is the stopper preloaded?")
    shell = subprocess.Popen(["bash", "-c", "read -r _"], stdin=subprocess.PIPE, env=bare)
    return held, shell


def let_go(held, shell):
    os.kill(held.pid, 18)  # SIGCONT
    held.wait()
    shell.stdin.close()
    shell.wait()


def line(name, values):
    return f"{name:40} {statistics.median(values):8.0f} ({min(values):.0f}-{max(values):.0f})"


def ratio_line(name, values):
    return f"{name:40} {statistics.median(values):8.2f} ({min(values):.2f}-{max(values):.2f})"


def main():
    zarnline, pairdeal, stopper = (os.path.abspath(path) for path in sys.argv[1:4])
    smallest_c, smallest_cxx = (os.path.join(os.path.dirname(stopper), name)
                                for name in ("smallest_c", "smallest_cxx"))
    rounds = int(sys.argv[4]) if len(sys.argv) > 4 else 5
    work = tempfile.mkdtemp()
    bare = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": work, "LANG": "C.UTF-8"}
    terminal = dict(bare, TERM="xterm-256color")
    stopped = dict(bare, TERM="dumb", LD_PRELOAD=stopper)
    runs = {
        "zarnline": lambda: in_terminal([zarnline], terminal),
        "cmatrix": lambda: in_terminal(["cmatrix"], terminal),
        "pairDeal": lambda: at_its_end([pairdeal], stopped, work),
        "shuf": lambda: at_its_end(["shuf", "-i", "1-40", "-o", "out"], stopped, work),
        "smallest C": lambda: at_its_end([smallest_c], stopped, work),
        "smallest C++": lambda: at_its_end([smallest_cxx], stopped, work),
    }
    figures = {name: [] for name in runs}
    held = companions(smallest_cxx, stopped, bare, work)
    for round_number in range(rounds):
        names = list(runs) if round_number % 2 == 0 else list(reversed(runs))
        for name in names:
            figures[name].append(runs[name]())
    let_go(*held)
    print(f"{'KiB (median, range)':40} {'':>8}")
    for program, peer in (("zarnline", "cmatrix"), ("pairDeal", "shuf")):
        for index, kind in ((0, "Pss"), (1, "Private")):
            mine = [f[index] for f in figures[program]]
            theirs = [f[index] for f in figures[peer]]
            print(line(f"{program} {kind}", mine))
            print(line(f"{peer} {kind}", theirs))
            print(ratio_line("  ratio", [a / b for a, b in zip(mine, theirs)]))
    # What linking the shared C++ runtime costs any program, round by round, and each ratio
    # with that taken off the program's figure.
    runtime = [cxx[1] - c[1] for c, cxx in zip(figures["smallest C"], figures["smallest C++"])]
    print(line("smallest C Private", [f[1] for f in figures["smallest C"]]))
    print(line("smallest C++ Private", [f[1] for f in figures["smallest C++"]]))
    print(line("  the C++ runtime's own (difference)", runtime))
    for program, peer in (("zarnline", "cmatrix"), ("pairDeal", "shuf")):
        print(ratio_line(f"{program} less the runtime, to {peer}",
                         [(a[1] - r) / b[1] for a, b, r in
                          zip(figures[program], figures[peer], runtime)]))


if __name__ == "__main__":
    main()
