#!/usr/bin/env python3
"""The real standalone program in a real window, driven by X input as a user would: starts the built
program on the current display (run it under Xvfb) and, without any click, presses 1 and b as soon
as the window is up, then 2, 3, 4, b and ?; takes a screenshot after each and checks the mode light,
the bypass button and the shortcut sheet at known pixels of the window. The screenshots are written
to the output folder.

    xvfb-run -a -s "-screen 0 1280x1024x24" python3 standalone_window.py <program> <output folder>

STANDALONE_LAUNCHER, when set, is the command the program is started with (wine for the Windows
program). STANDALONE_REFERENCE, when set, names the Linux program: it is started first on the same
display, and the program's window after key 1 must look like the reference's, block by block.
"""
import colorsys
import os
import shutil
import subprocess
import sys
import tempfile
import time

EDITOR_W, EDITOR_H = 1000, 640

# Mode lights as hues in degrees: FET, OPTO, TUBE, CLEAN.
LIGHT_HUES = [8.8, 42.3, 28.4, 195.5]

# The MODE selector at the default size: 380 wide at (256, 9), four segments. A point on each
# segment's pill, clear of its label.
def pill_point(mode):
    return 256 + 95 * mode + 20, 29

BYPASS_POINT = (870, 29)   # on the BYPASS button, left of its text
SHEET_POINT = (500, 75)    # inside the shortcut sheet's panel, above its text


def run(*args, check=True):
    return subprocess.run(args, check=check, capture_output=True, text=True).stdout


class Screen:
    def __init__(self, output):
        self.output = output
        self.origin = None

    def grab(self, name):
        """A screenshot of the whole screen; returns the window's editor area as rows of RGB."""
        full = os.path.join(self.output, name + "-screen.png")
        run("import", "-window", "root", full)
        x, y = self.origin
        crop = os.path.join(self.output, name + ".png")
        run("convert", full, "-crop", f"{EDITOR_W}x{EDITOR_H}+{x}+{y}", "+repage", crop)
        os.remove(full)
        ppm = subprocess.run(["convert", crop, "ppm:-"], check=True, capture_output=True).stdout
        return Image(ppm)


class Image:
    def __init__(self, ppm):
        parts = ppm.split(maxsplit=4)
        assert parts[0] == b"P6" and int(parts[3]) == 255, "unexpected screenshot format"
        self.width, self.height = int(parts[1]), int(parts[2])
        self.data = parts[4]

    def pixel(self, x, y):
        i = 3 * (y * self.width + x)
        return tuple(self.data[i:i + 3])


def hue_saturation_value(rgb):
    h, s, v = colorsys.rgb_to_hsv(*(c / 255.0 for c in rgb))
    return h * 360.0, s, v


def hue_distance(a, b):
    d = abs(a - b) % 360.0
    return min(d, 360.0 - d)


failures = []


def expect(condition, message):
    print(("ok   " if condition else "FAIL ") + message)
    if not condition:
        failures.append(message)


def expect_light(image, point, mode, what):
    rgb = image.pixel(*point)
    hue, saturation, _ = hue_saturation_value(rgb)
    expect(saturation > 0.45 and hue_distance(hue, LIGHT_HUES[mode]) < 7.0,
           f"{what} at {point} shows the light of mode {mode}: {rgb}, hue {hue:.1f}")


def expect_unlit(image, point, what):
    rgb = image.pixel(*point)
    _, _, value = hue_saturation_value(rgb)
    expect(value < 0.35, f"{what} at {point} is unlit: {rgb}")


def find_window():
    """The program's top-level window: the largest visible one with the product's name, big
    enough to hold the editor (Wine also makes small helper windows with the same title)."""
    for _ in range(300):
        ids = run("xdotool", "search", "--onlyvisible", "--name", "^Vaverar Ezovodidev$", check=False).split()
        sizes = []
        for window in ids:
            try:
                _, _, w, h = window_geometry(window)
            except (subprocess.CalledProcessError, KeyError, ValueError):
                continue
            if w >= EDITOR_W and h >= EDITOR_H:
                sizes.append((w * h, window))
        if sizes:
            return max(sizes)[1]
        time.sleep(0.1)
    raise SystemExit("the program's window did not appear")


def window_geometry(window):
    values = dict(line.split("=") for line in run("xdotool", "getwindowgeometry", "--shell", window).split())
    return int(values["X"]), int(values["Y"]), int(values["WIDTH"]), int(values["HEIGHT"])


def start(command, environment=None, output=subprocess.DEVNULL):
    """Starts a program with a scratch home (in the given environment, else this one's); returns it and
    its home."""
    home = tempfile.mkdtemp(prefix="standalone-home-")
    env = dict(environment or os.environ, HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"),
               VOROVI_NO_UPDATE_CHECK="1")
    app = subprocess.Popen(command, env=env, stdout=output, stderr=subprocess.STDOUT, text=True)
    return app, home


def stop(app, home):
    app.terminate()
    try:
        app.wait(timeout=10)
    except subprocess.TimeoutExpired:
        app.kill()
        app.wait()
    shutil.rmtree(home, ignore_errors=True)


def screen_on_window(output, launched_by_wine):
    window = find_window()
    # The pointer stays off the window: without a window manager the keys would otherwise go to
    # whatever lies under it, and nothing clicks into the window. The program's window takes the
    # keys itself as it appears.
    run("xdotool", "mousemove", "0", "0")
    if launched_by_wine:
        # Wine gives its window X's input focus only through a window manager; set it directly
        # (still no click).
        run("xdotool", "windowfocus", "--sync", window, check=False)
    time.sleep(0.8)  # the opening animation
    x, y, w, h = window_geometry(window)
    border = (w - EDITOR_W) // 2
    screen = Screen(output)
    # The editor fills the bottom of the window inside its border.
    screen.origin = (x + border, y + h - border - EDITOR_H)
    return screen


def reference_after_key_1(reference, output):
    """The Linux program's window after key 1, on this display."""
    app, home = start([reference])
    try:
        screen = screen_on_window(output, False)
        run("xdotool", "key", "1")
        time.sleep(1.0)
        return screen.grab("reference-key-1")
    finally:
        stop(app, home)


# Blocks of 10 x 10 pixels compared by their mean colour: a glyph drawn a little differently
# (another rasteriser's antialiasing) moves a block's mean by a few levels; a missing or misplaced
# knob, label, meter or plate moves the blocks it covers by tens. The light sweeping along the
# header's lower edge and the strip's upper edge is where it is at the moment taken: those rows are
# left out.
BLOCK = 10
SWEEPING_ROWS = set(range(44, 52)) | set(range(589, 594))
MOST_BLOCK_DIFFERENCE = 8.0


def block_means(image):
    means = {}
    for by in range(0, image.height - BLOCK + 1, BLOCK):
        rows = [y for y in range(by, by + BLOCK) if y not in SWEEPING_ROWS]
        for bx in range(0, image.width - BLOCK + 1, BLOCK):
            total = [0, 0, 0]
            for y in rows:
                row = image.data[3 * (y * image.width + bx):3 * (y * image.width + bx + BLOCK)]
                for c in range(3):
                    total[c] += sum(row[c::3])
            if rows:
                means[(bx, by)] = [t / (BLOCK * len(rows)) for t in total]
    return means


def expect_like(image, reference, what):
    ours, theirs = block_means(image), block_means(reference)
    differences = sorted(((max(abs(a - b) for a, b in zip(ours[k], theirs[k])), k) for k in ours), reverse=True)
    off = [(round(d, 1), k) for d, k in differences if d > MOST_BLOCK_DIFFERENCE]
    expect(not off, f"{what} looks like the reference: {len(off)} of {len(differences)} blocks of {BLOCK} px differ "
                    f"by more than {MOST_BLOCK_DIFFERENCE:g} levels; worst (difference, block) "
                    f"{off[:8] or [(round(differences[0][0], 1), differences[0][1])]}")


def main():
    program, output = sys.argv[1], sys.argv[2]
    shutil.rmtree(output, ignore_errors=True)
    os.makedirs(output)

    reference_image = None
    reference = os.environ.get("STANDALONE_REFERENCE", "")
    if reference:
        if os.path.exists(reference):
            # Built by the Linux build: a Linux build older than this one compares an older window.
            print(f"reference: {reference}")
            reference_image = reference_after_key_1(reference, output)
        else:
            print(f"note: no reference program at {reference} (it comes from the Linux build); "
                  "the window is not compared with it")

    launcher = os.environ.get("STANDALONE_LAUNCHER", "").split()
    app, home = start(launcher + [program])
    try:
        screen = screen_on_window(output, bool(launcher))

        # The whole window is drawn: the header, the knobs and the bottom strip each show more than
        # a flat background.
        image = screen.grab("opened")
        for band, top, bottom in (("header", 0, 45), ("knobs", 420, 580), ("strip", 595, EDITOR_H)):
            values = [sum(image.pixel(x, y)) for y in range(top, bottom, 3) for x in range(0, EDITOR_W, 3)]
            expect(max(values) - min(values) > 300, f"the {band} is drawn: brightness {min(values)}..{max(values)}")

        # Keys work at once, before any click.
        shots = {}
        run("xdotool", "key", "1")
        time.sleep(1.0)
        image = screen.grab("first-key-1")
        expect_light(image, pill_point(0), 0, "first key 1, no click: MODE selector")
        if reference_image is not None:
            expect_like(image, reference_image, "the window after key 1")
        run("xdotool", "key", "b")
        time.sleep(1.0)
        image = screen.grab("first-key-b")
        expect_light(image, BYPASS_POINT, 0, "first key b, no click: BYPASS lit in FET's light")
        run("xdotool", "key", "b")
        time.sleep(0.6)

        for key, mode in (("1", 0), ("2", 1), ("3", 2), ("4", 3)):
            run("xdotool", "key", key)
            time.sleep(1.0)
            image = shots[key] = screen.grab(f"key-{key}")
            expect_light(image, pill_point(mode), mode, f"key {key}: MODE selector")
            for other in range(4):
                if other != mode:
                    expect_unlit(image, pill_point(other), f"key {key}: MODE segment {other}")
            expect_unlit(image, BYPASS_POINT, f"key {key}: BYPASS")

        run("xdotool", "key", "b")
        time.sleep(1.0)
        image = shots["b"] = screen.grab("key-b")
        expect_light(image, BYPASS_POINT, 3, "key b: BYPASS lit in CLEAN's light")
        expect_light(image, pill_point(3), 3, "key b: MODE selector keeps CLEAN")

        run("xdotool", "key", "question")
        time.sleep(1.0)
        image = shots["?"] = screen.grab("key-question")
        before = shots["b"]
        panel = image.pixel(*SHEET_POINT)
        expect(sum(panel) > sum(before.pixel(*SHEET_POINT)) + 30,
               f"key ?: the sheet's panel covers the display at {SHEET_POINT}: {panel}")
        dimmed = image.pixel(*BYPASS_POINT)
        expect(sum(dimmed) < 0.6 * sum(before.pixel(*BYPASS_POINT)),
               f"key ?: the window around the sheet is dimmed at {BYPASS_POINT}: {dimmed}")

        # Esc closes the sheet again.
        run("xdotool", "key", "Escape")
        time.sleep(0.6)
        image = screen.grab("key-escape")
        after = image.pixel(*SHEET_POINT)
        expect(sum(abs(a - b) for a, b in zip(after, before.pixel(*SHEET_POINT))) < 20, f"Esc: the sheet is gone: {after}")
    finally:
        stop(app, home)

    if failures:
        print(f"{len(failures)} check(s) failed; screenshots in {output}")
        sys.exit(1)


if __name__ == "__main__":
    main()
