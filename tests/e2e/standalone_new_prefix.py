#!/usr/bin/env python3
"""The Windows program started as a new user starts it: in a new Wine prefix, straight after
`wineboot -i` returns, without waiting for Wine's services to settle. Each start must show the window
and answer key 1 (the window opens in CLEAN; key 1 lights FET). Then once in a new prefix booted
with no display, whose Wine can make no DXGI factory: the window code asks for one as the window
opens, and the program must go on running (Wine shows no window there, for any program).

    xvfb-run -a -s "-screen 0 1280x1024x24" python3 standalone_new_prefix.py <wine> <program> <output folder> <starts>

The screenshots are written to the output folder.
"""
import os
import queue
import re
import shutil
import subprocess
import sys
import tempfile
import threading
import time

import standalone_window as window

# What Wine reports as it fails to make a DXGI factory with no display.
NO_FACTORY = re.compile(r"err:(d3d|dxgi):")
CRASH = re.compile(r"Unhandled (page fault|exception)")


class Prefix:
    """A new Wine prefix, booted and left running as `wineboot -i` leaves it."""

    def __init__(self, wine, with_display=True):
        self.folder = tempfile.mkdtemp(prefix="wine-new-prefix-")
        self.env = dict(os.environ, WINEPREFIX=os.path.join(self.folder, "wine"), WINEDLLOVERRIDES="mscoree,mshtml=",
                        WINEDEBUG="-all")
        boot_env = dict(self.env)
        if not with_display:
            boot_env.pop("DISPLAY", None)
        started = time.monotonic()
        subprocess.run([wine, "wineboot", "-i"], env=boot_env, check=True, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL)
        self.boot_seconds = time.monotonic() - started

    def close(self):
        subprocess.run(["wineserver", "-k"], env=self.env, check=False, stderr=subprocess.DEVNULL)
        shutil.rmtree(self.folder, ignore_errors=True)


def start_with_display(wine, program, output, n):
    prefix = Prefix(wine)
    app, home = window.start([wine, program], prefix.env)
    started = time.monotonic()
    try:
        try:
            screen = window.screen_on_window(output, True)
        except SystemExit as no_window:
            window.expect(False, f"start {n}: {no_window}")
            return
        print(f"start {n}: window up {time.monotonic() - started:.1f} s after the program started, "
              f"wineboot -i took {prefix.boot_seconds:.1f} s")
        image = screen.grab(f"start-{n}-opened")
        window.expect_light(image, window.pill_point(3), 3, f"start {n}: opens in CLEAN")
        window.run("xdotool", "key", "1")
        time.sleep(1.0)
        image = screen.grab(f"start-{n}-key-1")
        window.expect_light(image, window.pill_point(0), 0, f"start {n}, key 1: MODE selector")
    finally:
        window.stop(app, home)
        prefix.close()


def start_without_display(wine, program):
    prefix = Prefix(wine, with_display=False)
    env = dict(prefix.env, WINEDEBUG="-all,err+d3d,err+dxgi")
    app, home = window.start([wine, program], env, subprocess.PIPE)
    lines = queue.Queue()
    threading.Thread(target=lambda: [lines.put(line) for line in app.stdout], daemon=True).start()

    def next_line(timeout):
        try:
            return lines.get(timeout=timeout)
        except queue.Empty:
            return None

    try:
        # Up to the failed factory (the window opening), then a few seconds more.
        deadline = time.monotonic() + 60
        line = ""
        while line is not None and not NO_FACTORY.search(line) and time.monotonic() < deadline:
            line = next_line(deadline - time.monotonic())
        window.expect(line is not None and NO_FACTORY.search(line) is not None,
                      "no display: Wine failed to make a DXGI factory as the window opened "
                      "(otherwise this start checks nothing)")
        crash = None
        settle = time.monotonic() + 3
        while crash is None and time.monotonic() < settle:
            line = next_line(max(0.0, settle - time.monotonic()))
            if line is not None and CRASH.search(line):
                crash = line.strip()
        ended = app.poll()
        window.expect(crash is None and ended is None,
                      "no display: the program runs on without a DXGI factory"
                      + (f": {crash}" if crash else f": it ended with {ended}" if ended is not None else ""))
    finally:
        window.stop(app, home)
        prefix.close()


def main():
    wine, program, output, starts = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4])
    shutil.rmtree(output, ignore_errors=True)
    os.makedirs(output)
    for n in range(1, starts + 1):
        start_with_display(wine, program, output, n)
    start_without_display(wine, program)
    if window.failures:
        print(f"{len(window.failures)} check(s) failed; screenshots in {output}")
        sys.exit(1)


if __name__ == "__main__":
    main()
