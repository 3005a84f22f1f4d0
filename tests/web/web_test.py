#!/usr/bin/python3
"""The browser edition in headless Chromium, against the native programs.

    web_test.py PART --site DIR --reference WEB_REFERENCE --samples DIR --out DIR

PART is one of:
  kinora  WALK.ANI loaded through the file chooser with the keyboard shows
          the native program's pixels; a frame added and the animation
          saved under a new name is what kinora writes natively, is still
          there after the page is loaded again, and loads; the cursor
          keys with and without Shift, and F1 to F4 in the editor, give
          the native program's pictures; PLAY shows a
          page of the replayer; Esc and the quit question end the program
          with its closing text on the page.
  plexa   a new animation with a face, saved: the file is the one plexa
          writes natively for the same input.
  player  a sample plays at its rate (the pace of its page flips against
          the page's clock, over 20 s); a file dropped on it is played
          instead.
  files   an .ANI picked from the computer and one dropped on the page go
          into drive C: and load; a damaged one shows the programs' message
          and nothing else in C: changes.

The site is served on 127.0.0.1 on a free port for the run only. Exit 77
(skipped) when the site or the browser is missing. What the run saw
(pictures, files) is left in the --out directory.
"""
import argparse
import base64
import json
import os
import shutil
import socket
import subprocess
import sys
import tempfile
import time

SKIP = 77
BROWSER_FLAGS = ("--headless --no-sandbox --disable-gpu --disable-quic --no-first-run "
                 "--disable-background-networking --disable-component-update --disable-sync").split()
# Input is given once the program has waited this long without drawing.
# A program may also idle for a few clock ticks while it shows a pressed
# button, before its next window opens and drops the keys typed ahead: the
# wait outlasts that, as the native runs' 400 ms between inputs do.
SETTLE_MS = 450
WINDOW = (1300, 900)   # the browser window's size, outside


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


# ---------------------------------------------------------------- the site

class Site:
    """The site served by Python's http.server on 127.0.0.1, stopped at the end."""

    def __init__(self, root, log):
        s = socket.socket()
        s.bind(("127.0.0.1", 0))
        self.port = s.getsockname()[1]
        s.close()
        self.server = subprocess.Popen(
            [sys.executable, "-m", "http.server", str(self.port), "--bind", "127.0.0.1", "--directory", root],
            stdout=log, stderr=log)
        deadline = time.time() + 10
        while time.time() < deadline:
            try:
                socket.create_connection(("127.0.0.1", self.port), timeout=1).close()
                return
            except OSError:
                time.sleep(0.1)
        self.stop()
        raise Failure("the web server did not start")

    def url(self, page):
        return "http://127.0.0.1:%d/%s" % (self.port, page)

    def stop(self):
        self.server.terminate()
        try:
            self.server.wait(5)
        except subprocess.TimeoutExpired:
            self.server.kill()


# ------------------------------------------------------------- the browser

class Page:
    """Headless Chromium with a fresh profile, on one of the site's pages."""

    steps_dir = None
    step = 0

    def __init__(self, profile, size=None):
        size = size or WINDOW
        from selenium import webdriver
        from selenium.webdriver.chrome.service import Service
        options = webdriver.ChromeOptions()
        for flag in BROWSER_FLAGS:
            options.add_argument(flag)
        options.add_argument("--user-data-dir=" + profile)
        options.add_argument("--window-size=%d,%d" % size)
        options.binary_location = shutil.which("chromium")
        self.driver = webdriver.Chrome(service=Service(shutil.which("chromedriver")), options=options)
        self.driver.set_page_load_timeout(30)
        self.driver.set_script_timeout(30)

    def quit(self):
        self.driver.quit()

    def js(self, script, *args):
        return self.driver.execute_script(script, *args)

    def open(self, url):
        self.driver.get(url)
        self.wait(lambda: self.js("return Module.page.firstPicture !== null"), 20, "no picture on " + url)
        self.settle()

    def wait(self, condition, seconds, message):
        deadline = time.time() + seconds
        while time.time() < deadline:
            if condition():
                return
            time.sleep(0.05)
        raise Failure(message + " (after %g s)" % seconds)

    def settle(self, seconds=20):
        """Until the program has waited for input for a while."""
        self.wait(lambda: self.js(
            "var s = Module.page.idleSince; return Module.page.exitCode !== null || "
            "(s !== null && performance.now() - s > %d)" % SETTLE_MS), seconds, "the program did not come to wait")

    def focus(self):
        self.js("document.getElementById('screen').focus()")

    def text(self, chars, settle=True):
        from selenium.webdriver.common.action_chains import ActionChains
        self.focus()
        for c in chars:
            ActionChains(self.driver).send_keys(c).perform()
            if settle:
                self.settle()

    def shift(self, down):
        """The left Shift key pressed, or let go."""
        from selenium.webdriver.common.action_chains import ActionChains
        from selenium.webdriver.common.keys import Keys
        self.focus()
        chain = ActionChains(self.driver)
        (chain.key_down if down else chain.key_up)(Keys.SHIFT).perform()
        self.settle()

    def click(self, x, y):
        """A left click on the editing-screen pixel (x, y)."""
        from selenium.webdriver.common.actions.action_builder import ActionBuilder
        r = self.js("var r = document.getElementById('screen').getBoundingClientRect();"
                    "return [r.left, r.top, r.width, r.height]")
        cx = int(round(r[0] + (x + 0.5) * r[2] / 640))
        cy = int(round(r[1] + (y + 0.5) * r[3] / 350))
        actions = ActionBuilder(self.driver)
        actions.pointer_action.move_to_location(cx, cy)
        actions.pointer_action.click()
        actions.perform()
        self.settle()

    def picture(self):
        """The machine's picture as the canvas shows it: (w, h, RGB bytes)."""
        w, h, data = self.js(
            "var s = Module.page.source; var d = s.getContext('2d').getImageData(0, 0, s.width, s.height).data;"
            "var b = ''; for (var i = 0; i < d.length; i += 4) b += String.fromCharCode(d[i], d[i+1], d[i+2]);"
            "return [s.width, s.height, btoa(b)]")
        return w, h, base64.b64decode(data)

    def enlarged_matches(self):
        """The visible canvas is the picture enlarged by whole pixels."""
        return self.js(
            "var s = Module.page.source, c = document.getElementById('screen');"
            "var fx = c.width / s.width, fy = c.height / s.height;"
            "if (fx !== Math.floor(fx) || fy !== Math.floor(fy)) return 'factor ' + fx + ' x ' + fy;"
            "var a = s.getContext('2d').getImageData(0, 0, s.width, s.height).data;"
            "var b = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;"
            "for (var y = 0; y < c.height; y += 7) for (var x = 0; x < c.width; x += 5) {"
            "  var i = ((y / fy | 0) * s.width + (x / fx | 0)) * 4, j = (y * c.width + x) * 4;"
            "  for (var k = 0; k < 3; k++) if (a[i + k] !== b[j + k]) return 'pixel ' + x + ',' + y; }"
            "return '';")

    def drive_file(self, name):
        data = self.js("try { var b = FS.readFile('/c/' + arguments[0]); } catch (e) { return null; }"
                       "var s = ''; for (var i = 0; i < b.length; i++) s += String.fromCharCode(b[i]);"
                       "return btoa(s)", name)
        return None if data is None else base64.b64decode(data)

    def drive_listing(self):
        """Every file of drive C: with its bytes (base64), below /c."""
        return self.js(
            "var out = {}; (function walk(d) { FS.readdir(d).forEach(function (n) {"
            "  if (n === '.' || n === '..') return; var p = d + '/' + n;"
            "  if (FS.isDir(FS.stat(p).mode)) walk(p); else {"
            "    var b = FS.readFile(p), s = ''; for (var i = 0; i < b.length; i++) s += String.fromCharCode(b[i]);"
            "    out[p.slice(3)] = btoa(s); } }); })('/c'); return out;")

    def listed_files(self):
        return self.js("return Array.prototype.map.call(document.querySelectorAll('#files a'),"
                       " function (a) { return a.textContent; })")


# ------------------------------------------------------- native reference

class Reference:
    """The native programs on the headless machine (web_reference)."""

    def __init__(self, program, out):
        self.program = program
        self.out = out

    def screen(self, name, program, drive, inputs):
        script = os.path.join(self.out, name + ".script")
        with open(script, "w") as f:
            for item in inputs:
                f.write(" ".join(str(v) for v in item) + "\n")
        picture = os.path.join(self.out, name + ".native.rgb")
        run = subprocess.run([self.program, "screen", program, drive, script, picture],
                             capture_output=True, text=True, timeout=120)
        check(run.returncode == 0, "web_reference screen failed: " + run.stderr)
        return read_pictures(picture)[0]

    def steps(self, path):
        out = os.path.join(self.out, os.path.basename(path) + ".steps.rgb")
        run = subprocess.run([self.program, "steps", path, out], capture_output=True, text=True, timeout=120)
        check(run.returncode == 0, "web_reference steps failed: " + run.stderr)
        return read_pictures(out)

    def same(self, a, b):
        run = subprocess.run([self.program, "same", a, b], capture_output=True, text=True, timeout=60)
        return run.returncode == 0, run.stdout


def read_pictures(path):
    pictures = []
    with open(path, "rb") as f:
        data = f.read()
    at = 0
    while at < len(data):
        w = data[at] | data[at + 1] << 8
        h = data[at + 2] | data[at + 3] << 8
        at += 4
        pictures.append((w, h, data[at:at + w * h * 3]))
        at += w * h * 3
    return pictures


def write_ppm(path, picture):
    w, h, rgb = picture
    with open(path, "wb") as f:
        f.write(b"P6\n%d %d\n255\n" % (w, h) + rgb)


def compare(out, name, browser, native):
    """The browser's picture is the native one, pixel for pixel."""
    write_ppm(os.path.join(out, name + ".browser.ppm"), browser)
    write_ppm(os.path.join(out, name + ".native.ppm"), native)
    check(browser[:2] == native[:2], "%s: the page shows %dx%d, the native program %dx%d"
          % (name, browser[0], browser[1], native[0], native[1]))
    if browser[2] != native[2]:
        w = browser[0]
        diff = [i // 3 for i in range(0, len(native[2]), 3) if browser[2][i:i + 3] != native[2][i:i + 3]]
        raise Failure("%s: %d pixels differ from the native program's, the first at (%d, %d)"
                      % (name, len(diff), diff[0] % w, diff[0] // w))
    print("%s: the page shows the native program's %dx%d pixels" % (name, browser[0], browser[1]))


# --------------------------------------------------------------- the input

# Scan codes of the extended keys used, and the keys Selenium sends for them.
def selenium_key(kind, code):
    from selenium.webdriver.common.keys import Keys
    if kind == "key":
        return {13: Keys.ENTER, 27: Keys.ESCAPE, 8: Keys.BACKSPACE}.get(code, chr(code))
    return {72: Keys.ARROW_UP, 80: Keys.ARROW_DOWN, 75: Keys.ARROW_LEFT, 77: Keys.ARROW_RIGHT,
            59: Keys.F1, 60: Keys.F2, 61: Keys.F3, 62: Keys.F4}[code]


def give(page, inputs):
    """The input, one item at a time, each once the program waits. The
    picture after each is kept in the out directory (step-NNN.ppm), to see
    where a run went another way."""
    for item in inputs:
        if item[0] == "click":
            page.click(item[1], item[2])
        elif item[0] == "shift":
            page.shift(item[1] != 0)
        elif item[0] == "text":
            page.text(item[1])
        else:
            page.text(selenium_key(item[0], item[1]))
        if page.steps_dir:
            page.step += 1
            write_ppm(os.path.join(page.steps_dir, "step-%03d.ppm" % page.step), page.picture())


def text(chars):
    return ("text", chars)


def key(code):
    return ("key", code if isinstance(code, int) else ord(code))


def ext(scan):
    return ("ext", scan)


UP, LEFT, RIGHT, DOWN, F1, F3, F4 = ext(72), ext(75), ext(77), ext(80), ext(59), ext(61), ext(62)
SHIFT_DOWN, SHIFT_UP = ("shift", 2), ("shift", 0)   # the BIOS flag of the left Shift


ENTER = key(13)
ESC = key(27)
DISK = ("click", 50, 32)


def sample_drive(samples, into):
    """Drive C: as the first visit finds it: the samples in the root and in SAMPLES."""
    os.makedirs(os.path.join(into, "SAMPLES"), exist_ok=True)
    for name in sorted(os.listdir(samples)):
        if name.endswith(".ANI"):
            shutil.copy(os.path.join(samples, name), into)
            shutil.copy(os.path.join(samples, name), os.path.join(into, "SAMPLES"))
    return into


# --------------------------------------------------------------- the parts

def part_kinora(site, page, ref, args, out):
    load_walk = [DISK, key("l"), text("WALK.ANI"), ENTER]
    page.open(site.url("kinora.html"))
    names = ["BALL.ANI", "LOGO.ANI", "SHAPE.ANI", "WALK.ANI"]
    check(sorted(page.listed_files()) == sorted(["C:\\" + n for n in names] + ["C:\\SAMPLES\\" + n for n in names]),
          "the first visit's drive C: is not the samples: %s" % page.listed_files())
    give(page, load_walk)
    native = ref.screen("kinora-load", "kinora", sample_drive(args.samples, os.path.join(out, "drive-load")),
                        load_walk)
    compare(out, "kinora-load", page.picture(), native)
    problem = page.enlarged_matches()
    check(problem == "", "the canvas is not the picture enlarged by whole pixels: " + problem)
    # Resized with the window: still 4:3, within the page's width, and
    # still the picture enlarged by whole pixels.
    widths = []
    for size in [(1300, 900), (900, 450)]:
        page.driver.set_window_size(*size)
        time.sleep(0.5)
        w, h, inner = page.js("var r = document.getElementById('screen').getBoundingClientRect();"
                              "return [r.width, r.height, window.innerWidth]")
        check(abs(w * 3 - h * 4) <= 4 and w <= inner, "at a window of %dx%d the canvas is %gx%g in a page %d wide"
              % (size[0], size[1], w, h, inner))
        problem = page.enlarged_matches()
        check(problem == "", "resized, the canvas is not the picture enlarged by whole pixels: " + problem)
        widths.append(w)
    check(widths[0] > widths[1], "the canvas kept its size %g when the window shrank" % widths[0])
    page.driver.set_window_size(*WINDOW)

    # A frame added (the new frame morphed halfway to the next), saved
    # under a new name.
    add_save = [key("a"), key("y"), DISK, key("s")] + [key(8)] * 8 + [text("WALK2"), ENTER, key("c")]
    writes = page.js("return Module.page.driveWrites")
    give(page, add_save)
    page.wait(lambda: page.js("return Module.page.driveWrites") > writes, 10,
              "the save was not written to the browser's storage")
    check("C:\\WALK2.ANI" in page.listed_files(), "the saved WALK2.ANI is not in the page's list")
    saved = page.drive_file("WALK2.ANI")
    check(saved is not None, "no WALK2.ANI in drive C:")
    with open(os.path.join(out, "WALK2.browser.ANI"), "wb") as f:
        f.write(saved)
    native_drive = sample_drive(args.samples, os.path.join(out, "drive-save"))
    ref.screen("kinora-save", "kinora", native_drive, load_walk + add_save)
    same, diff = ref.same(os.path.join(out, "WALK2.browser.ANI"), os.path.join(native_drive, "WALK2.ANI"))
    check(same, "the page saved another animation than kinora does natively:\n" + diff)
    print("kinora: the saved WALK2.ANI is the native program's animation")

    # Loaded again, the page finds the file in the browser's storage.
    page.open(site.url("kinora.html"))
    check("C:\\WALK2.ANI" in page.listed_files(), "WALK2.ANI is gone after loading the page again")
    load_walk2 = [DISK, key("l"), text("WALK2.ANI"), ENTER]
    give(page, load_walk2)
    compare(out, "kinora-reload", page.picture(), ref.screen("kinora-reload", "kinora", native_drive, load_walk2))

    # The extended keys and Shift reach the program as on the PC: the
    # cursor keys move through the frames (Shift+Left to the first), and
    # in the editor F3 arms a zoom, a click places it, the cursor keys pan
    # and F1 leaves it. Each picture is the native program's for the same
    # keys.
    walk_frames = [RIGHT, RIGHT, LEFT, DOWN]
    give(page, walk_frames)
    compare(out, "kinora-cursor-keys", page.picture(),
            ref.screen("kinora-cursor-keys", "kinora", native_drive, load_walk2 + walk_frames))
    first = [SHIFT_DOWN, LEFT, SHIFT_UP]
    give(page, first)
    compare(out, "kinora-shift-left", page.picture(),
            ref.screen("kinora-shift-left", "kinora", native_drive, load_walk2 + walk_frames + first))
    zoomed = [key("e"), F3, ("click", 320, 200), RIGHT, DOWN]
    give(page, zoomed)
    compare(out, "editor-zoom-pan", page.picture(),
            ref.screen("editor-zoom-pan", "kinora", native_drive, load_walk2 + walk_frames + first + zoomed))
    unzoomed = [F1, F4]
    give(page, unzoomed)
    compare(out, "editor-unzoomed", page.picture(),
            ref.screen("editor-unzoomed", "kinora", native_drive,
                       load_walk2 + walk_frames + first + zoomed + unzoomed))
    give(page, [ENTER])

    # PLAY: the replayer's page, one of the steps it draws.
    page.text("p", settle=False)
    time.sleep(1.5)
    shown = page.picture()
    write_ppm(os.path.join(out, "kinora-play.browser.ppm"), shown)
    steps = ref.steps(os.path.join(native_drive, "WALK2.ANI"))
    check(shown[:2] == (320, 200), "PLAY shows a %dx%d picture, not the replayer's 320x200" % shown[:2])
    check(any(shown[2] == s[2] for s in steps), "PLAY shows none of the %d steps the replayer draws" % len(steps))
    print("kinora: PLAY shows one of the replayer's %d steps" % len(steps))
    give(page, [key(" ")])
    check(page.picture()[:2] == (640, 350), "a key did not end the playback")

    # Esc, the quit question, and the end.
    give(page, [ESC, key("y")])
    page.wait(lambda: page.js("return Module.page.exitCode") is not None, 10, "kinora did not end")
    check(page.js("return Module.page.exitCode") == 0, "kinora ended with %s" % page.js("return Module.page.exitCode"))
    shown_text = page.js("return document.getElementById('text-screen').innerText")
    visible = page.js("return getComputedStyle(document.getElementById('text-screen')).display !== 'none'")
    check(visible and "KINORA V0.9" in shown_text and "Please read the documentation" in shown_text,
          "the closing text is not on the page: %r" % shown_text)
    print("kinora: quit with its closing text on the page")


def part_plexa(site, page, ref, args, out):
    build = [DISK, key("n"), text("WALK"), ENTER, ("click", 170, 65), ENTER, text("TRI"), ENTER, ENTER,
             DISK, key("s"), text("TRI"), ENTER, key("c")]
    page.open(site.url("plexa.html"))
    writes = page.js("return Module.page.driveWrites")
    give(page, build)
    page.wait(lambda: page.js("return Module.page.driveWrites") > writes, 10,
              "the save was not written to the browser's storage")
    saved = page.drive_file("TRI.ANI")
    check(saved is not None, "plexa saved no TRI.ANI in drive C:")
    with open(os.path.join(out, "TRI.browser.ANI"), "wb") as f:
        f.write(saved)
    native_drive = sample_drive(args.samples, os.path.join(out, "drive"))
    native = ref.screen("plexa-build", "plexa", native_drive, build)
    compare(out, "plexa-build", page.picture(), native)
    same, diff = ref.same(os.path.join(out, "TRI.browser.ANI"), os.path.join(native_drive, "TRI.ANI"))
    check(same, "the page saved another animation than plexa does natively:\n" + diff)
    print("plexa: the saved TRI.ANI is the native program's animation (%d bytes)" % len(saved))


def part_player(site, page, ref, args, out, seconds=20.0):
    page.driver.get(site.url("play.html?anim=samples/WALK.ANI"))
    page.wait(lambda: page.js("return Module.page.flips.length") > 10, 20, "the player shows no playback")
    rate = header_rate(os.path.join(args.samples, "WALK.ANI"))
    time.sleep(1.0)
    start = page.js("return Module.page.flips.length")
    time.sleep(seconds)
    flips = page.js("return Module.page.flips")[start:]
    # Rate steps per 70 replay ticks; a tick every second 70 Hz refresh.
    expected = rate / 70.0 * (1193182 / (1193182 // 70)) / 2
    # Each flip's machine time is exact (it falls on a retrace); the page
    # time at which the page heard of it comes as late as the machine's
    # next look at the page's clock. The machine's clock must follow the
    # page's, and the flips must come at the rate in it.
    page_span = (flips[-1][1] - flips[0][1]) / 1000.0
    machine_span = (flips[-1][0] - flips[0][0]) / 1193182.0
    drift = (machine_span / page_span - 1) * 100
    pace = (len(flips) - 1) / machine_span
    deviation = (pace / expected - 1) * 100
    print("player: %d page flips in %.3f s of the page's clock (%.3f s of the machine's, %+.3f %%): "
          "%.4f steps/s, expected %.4f (%+.3f %%)"
          % (len(flips), page_span, machine_span, drift, pace, expected, deviation))
    with open(os.path.join(out, "pace.json"), "w") as f:
        json.dump({"rate": rate, "expected": expected, "pace": pace, "deviation_percent": deviation,
                   "drift_percent": drift, "flips": flips}, f)
    check(abs(drift) < 0.2, "the machine's clock drifts from the page's by %.3f %%" % drift)
    check(abs(deviation) < 0.5, "the pace is off by %.3f %%" % deviation)
    shown = page.picture()
    steps = ref.steps(os.path.join(args.samples, "WALK.ANI"))
    check(any(shown[2] == s[2] for s in steps), "the player shows none of the replayer's steps")

    # A file dropped on the player is played instead.
    with open(os.path.join(args.samples, "BALL.ANI"), "rb") as f:
        drop(page, "BALL.ANI", f.read())
    page.wait(lambda: "dropped" in page.driver.current_url and
              page.js("return typeof Module != 'undefined' && Module.page.flips.length > 5"), 20,
              "the dropped file is not played")
    shown = page.picture()
    steps = ref.steps(os.path.join(args.samples, "BALL.ANI"))
    check(any(shown[2] == s[2] for s in steps), "the player shows none of the dropped file's steps")
    print("player: a dropped file is played instead")


def header_rate(path):
    """The animation's Rate: the word at offset 20 of the header, which
    follows the 8 bytes of the magic."""
    with open(path, "rb") as f:
        data = f.read(64)
    return data[8 + 20] | data[8 + 21] << 8


def part_files(site, page, ref, args, out):
    from selenium.webdriver.common.by import By
    page.open(site.url("kinora.html"))
    before = page.drive_listing()
    # Picked from the computer with the page's file picker.
    picked = os.path.join(out, "PICKED.ANI")
    shutil.copy(os.path.join(args.samples, "BALL.ANI"), picked)
    writes = page.js("return Module.page.driveWrites")
    page.driver.find_element(By.ID, "open-files").send_keys(picked)
    page.wait(lambda: "C:\\PICKED.ANI" in page.listed_files(), 10, "the picked file is not in drive C:")
    page.wait(lambda: page.js("return Module.page.driveWrites") > writes, 10, "the picked file was not stored")
    # Dropped on the page (a drop event carrying the file, as the browser
    # makes it when a file is dragged from the desktop).
    with open(os.path.join(args.samples, "LOGO.ANI"), "rb") as f:
        logo = f.read()
    drop(page, "DROPPED.ANI", logo)
    page.wait(lambda: "C:\\DROPPED.ANI" in page.listed_files(), 10, "the dropped file is not in drive C:")
    page.settle()
    native_drive = sample_drive(args.samples, os.path.join(out, "drive"))
    shutil.copy(picked, native_drive)
    with open(os.path.join(native_drive, "DROPPED.ANI"), "wb") as f:
        f.write(logo)
    load = [DISK, key("l"), text("DROPPED.ANI"), ENTER]
    give(page, load)
    compare(out, "files-dropped", page.picture(), ref.screen("files-dropped", "kinora", native_drive, load))
    load = [DISK, key("l"), text("PICKED.ANI"), ENTER, key("y")]
    give(page, load[:4])
    give(page, load[4:])
    compare(out, "files-picked", page.picture(),
            ref.screen("files-picked", "kinora", native_drive,
                       [DISK, key("l"), text("DROPPED.ANI"), ENTER] + load))

    # A damaged file: the programs' message, and the rest of C: as it was.
    damaged = bytearray(logo[:600])
    drop(page, "DAMAGED.ANI", bytes(damaged))
    page.wait(lambda: "C:\\DAMAGED.ANI" in page.listed_files(), 10, "the damaged file is not in drive C:")
    page.settle()
    with open(os.path.join(native_drive, "DAMAGED.ANI"), "wb") as f:
        f.write(damaged)
    kept = page.drive_listing()
    load = [DISK, key("l"), text("DAMAGED.ANI"), ENTER, key("y")]
    give(page, load)
    earlier = [DISK, key("l"), text("DROPPED.ANI"), ENTER, DISK, key("l"), text("PICKED.ANI"), ENTER, key("y")]
    compare(out, "files-damaged", page.picture(), ref.screen("files-damaged", "kinora", native_drive, earlier + load))
    check(page.drive_listing() == kept, "loading the damaged file changed drive C:")
    added = set(page.drive_listing()) - set(before)
    check(added == {"PICKED.ANI", "DROPPED.ANI", "DAMAGED.ANI"}, "drive C: gained %s" % sorted(added))
    for name, data in before.items():
        check(page.drive_listing()[name] == data, "%s changed in drive C:" % name)
    print("files: picked and dropped files are in C: and load; the damaged one shows the programs' message")


def drop(page, name, data):
    page.js("var bytes = Uint8Array.from(atob(arguments[1]), function (c) { return c.charCodeAt(0); });"
            "var t = new DataTransfer(); t.items.add(new File([bytes], arguments[0]));"
            "document.getElementById('screen').dispatchEvent(new DragEvent('drop', "
            "{ dataTransfer: t, bubbles: true, cancelable: true }));",
            name, base64.b64encode(data).decode())


PARTS = {"kinora": part_kinora, "plexa": part_plexa, "player": part_player, "files": part_files}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("part", choices=sorted(PARTS))
    parser.add_argument("--site", required=True)
    parser.add_argument("--reference", required=True)
    parser.add_argument("--samples", required=True)
    parser.add_argument("--out", required=True)
    args = parser.parse_args()
    if not os.path.isfile(os.path.join(args.site, "kinora.js")):
        print("SKIPPED: no site in %s; tools/web.sh builds it." % args.site)
        return SKIP
    if not shutil.which("chromium") or not shutil.which("chromedriver"):
        print("SKIPPED: chromium and chromium-driver are not installed (tools/deps.sh installs them).")
        return SKIP
    try:
        import selenium  # noqa: F401
    except ImportError:
        print("SKIPPED: python3-selenium is not installed (tools/deps.sh installs it).")
        return SKIP
    shutil.rmtree(args.out, ignore_errors=True)
    os.makedirs(args.out)
    profile = tempfile.mkdtemp(prefix="web-test-profile-")
    with open(os.path.join(args.out, "server.log"), "w") as log:
        site = Site(args.site, log)
        page = None
        try:
            page = Page(profile)
            page.steps_dir = args.out
            PARTS[args.part](site, page, Reference(args.reference, args.out), args, args.out)
        except Failure as e:
            print("FAIL: %s" % e)
            if page is not None:
                page.driver.save_screenshot(os.path.join(args.out, "failure.png"))
                print("page text: %r" % page.js("return Module.page.text()"))
            return 1
        finally:
            if page is not None:
                page.quit()
            site.stop()
            shutil.rmtree(profile, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
