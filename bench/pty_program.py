"""What the benchmark scripts share about a program they run on a pseudo-terminal of their own."""

import os
import time


def end_with_key(pid, fd):
    """Types a key for the program to end on, reading what it still writes meanwhile; a program
    that has not ended 2 s later is killed. Closes the terminal."""
    os.write(fd, b"q")
    for _ in range(100):
        done, _, _ = os.wait4(pid, os.WNOHANG)
        if done:
            break
        try:
            os.read(fd, 65536)
        except OSError:
            pass
        time.sleep(0.02)
    else:
        os.kill(pid, 9)
        os.wait4(pid, 0)
    os.close(fd)
