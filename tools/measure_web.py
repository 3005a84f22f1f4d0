#!/usr/bin/python3
"""Measures the browser edition in headless Chromium on this machine.

    tools/measure_web.py [SECONDS]          (LOADS=N: N loads of each page, default 5)
    tools/measure_web.py --screenshots     (the README's pictures of the pages)

Installs what is missing and builds what it needs first: the site
(tools/web.sh) and the native build's web_reference in build/. With
BUILD=DIR it takes web_reference from the tree DIR and the site as they
are, and builds nothing (exit 77 when the site is missing). Serves the
site on 127.0.0.1 and prints, for the README:

  - the size of what each page makes the browser download, compressed
    (gzip -9, as a server would send it), the samples of the first visit
    included;
  - page load to first picture (from the start of the navigation to the
    first picture in the canvas), each page opened 5 times, fresh;
  - the processor share of the page while kinora waits in its main loop,
    and while the player plays the largest animation the limits allow at
    Rate 70 (every Chromium process, from /proc, over SECONDS, default 20);
  - the playback pace of the player, for a sample and the largest
    animation (page flips against the page's clock).
"""
import glob
import gzip
import os
import shutil
import subprocess
import sys
import tempfile
import time

root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(root, "tests", "web"))
import web_test  # noqa: E402

SITE = os.path.join(root, "build-web", "site")
REFERENCE = os.path.join(root, os.environ.get("BUILD", "build"), "tests", "web", "web_reference")
TICK = 1193182 / (1193182 // 70) / 2   # replay ticks per second


def gz(path):
    with open(path, "rb") as f:
        return len(gzip.compress(f.read(), 9))


def download_sizes():
    samples = sorted(glob.glob(os.path.join(SITE, "samples", "*.ANI"))) + [os.path.join(SITE, "samples", "index.txt")]
    common = [os.path.join(SITE, "site.css")]
    rows = []
    for page, program, first_visit in (("kinora.html", "kinora", samples), ("plexa.html", "plexa", samples),
                                       ("play.html", "kinoplay", [os.path.join(SITE, "samples", "WALK.ANI")])):
        files = [os.path.join(SITE, page)] + common + [os.path.join(SITE, program + ".js"),
                                                        os.path.join(SITE, program + ".wasm")] + first_visit
        raw = sum(os.path.getsize(f) for f in files)
        packed = sum(gz(f) for f in files)
        wasm = gz(os.path.join(SITE, program + ".wasm"))
        rows.append((page, raw, packed, wasm))
    return rows


def chromium_cpu():
    """CPU seconds of every Chromium process (utime + stime), by kind."""
    total = {}
    hz = os.sysconf("SC_CLK_TCK")
    for stat in glob.glob("/proc/[0-9]*/stat"):
        try:
            pid = stat.split("/")[2]
            with open("/proc/%s/cmdline" % pid, "rb") as f:
                cmd = f.read().split(b"\0")
            if not cmd or b"chromium" not in cmd[0]:
                continue
            with open(stat) as f:
                fields = f.read().rsplit(")", 1)[1].split()
            kind = "browser"
            # Chromium's processes rewrite their command line into one string.
            for arg in b" ".join(cmd).split():
                if arg.startswith(b"--type="):
                    kind = arg[7:].decode()
            total[kind] = total.get(kind, 0.0) + (int(fields[11]) + int(fields[12])) / hz
        except (OSError, IndexError, ValueError):
            pass
    return total


def cpu_share(seconds):
    before, t0 = chromium_cpu(), time.time()
    time.sleep(seconds)
    after, t1 = chromium_cpu(), time.time()
    wall = t1 - t0
    shares = {k: (after.get(k, 0) - before.get(k, 0)) / wall * 100 for k in after}
    return sum(shares.values()), shares


def pace(page, seconds):
    time.sleep(1.0)
    start = page.js("return Module.page.flips.length")
    time.sleep(seconds)
    flips = page.js("return Module.page.flips")[start:]
    return len(flips), (len(flips) - 1) / ((flips[-1][1] - flips[0][1]) / 1000.0)


def screenshots():
    """docs/web-kinora.png, web-plexa.png, web-play.png: each page in
    headless Chromium, kinora with WALK.ANI and plexa with SHAPE.ANI loaded
    through their disk menus."""
    work = tempfile.mkdtemp()
    site = web_test.Site(SITE, open(os.path.join(work, "server.log"), "w"))
    try:
        for name, url, inputs in (
                ("web-kinora.png", "kinora.html",
                 [web_test.DISK, web_test.key("l"), web_test.text("WALK.ANI"), web_test.ENTER, web_test.key("+")]),
                ("web-plexa.png", "plexa.html",
                 [web_test.DISK, web_test.key("l"), web_test.text("SHAPE.ANI"), web_test.ENTER]),
                ("web-play.png", "play.html?anim=samples/WALK.ANI", None)):
            page = web_test.Page(tempfile.mkdtemp(dir=work), size=(1280, 800))
            try:
                if inputs is None:
                    page.driver.get(site.url(url))
                    page.wait(lambda: page.js("return Module.page.flips.length") > 20, 20, "no playback")
                else:
                    page.open(site.url(url))
                    web_test.give(page, inputs)
                page.driver.save_screenshot(os.path.join(root, "docs", name))
                print("docs/" + name)
            finally:
                page.quit()
    finally:
        site.stop()
        shutil.rmtree(work, ignore_errors=True)


def prepare():
    """The site and web_reference, built unless the caller gave BUILD."""
    if os.environ.get("BUILD"):
        if not os.path.isfile(os.path.join(SITE, "kinora.html")):
            print("measure_web.py: no site in %s (tools/web.sh builds it)" % SITE, file=sys.stderr)
            sys.exit(77)
        return
    subprocess.run([os.path.join(root, "tools", "web.sh")], check=True, stdout=sys.stderr)
    build = os.path.join(root, "build")
    subprocess.run(["cmake", "-S", root, "-B", build], check=True, stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", build, "-j2", "--target", "web_reference"], check=True, stdout=sys.stderr)


def main():
    prepare()
    if sys.argv[1:] == ["--screenshots"]:
        return screenshots()
    seconds = float(sys.argv[1]) if len(sys.argv) > 1 else 20.0
    with open("/proc/loadavg") as f:
        print("load before:", f.read().split()[:3])
    print("\nDownload, compressed (gzip -9) / as stored:")
    for page, raw, packed, wasm in download_sizes():
        print("  %-12s %7.1f KB / %7.1f KB (its WebAssembly %6.1f KB compressed)" % (page, packed / 1024, raw / 1024,
                                                                                       wasm / 1024))
    work = tempfile.mkdtemp()
    largest = os.path.join(SITE, "largest.ANI")
    subprocess.run([REFERENCE, "largest", largest, "70"], check=True)
    log = open(os.path.join(work, "server.log"), "w")
    site = web_test.Site(SITE, log)
    try:
        loads = int(os.environ.get("LOADS", "5"))
        print("\nPage load to first picture (ms), %d fresh loads each:" % loads)
        for page_name in ("kinora.html", "plexa.html", "play.html?anim=samples/WALK.ANI"):
            times = []
            for _ in range(loads):
                profile = tempfile.mkdtemp(dir=work)
                page = web_test.Page(profile)
                try:
                    page.driver.get(site.url(page_name))
                    page.wait(lambda: page.js("return Module.page.firstPicture !== null"), 20, "no picture")
                    times.append(page.js("return Module.page.firstPicture"))
                finally:
                    page.quit()
            times.sort()
            print("  %-34s median %5.0f, range %5.0f-%5.0f" % (page_name, times[len(times) // 2], times[0], times[-1]))

        page = web_test.Page(tempfile.mkdtemp(dir=work))
        try:
            page.open(site.url("kinora.html"))
            time.sleep(2)
            total, shares = cpu_share(seconds)
            print("\nkinora waiting in its main loop, %g s: %.2f %% of a core (%s)"
                  % (seconds, total, ", ".join("%s %.2f %%" % kv for kv in sorted(shares.items()))))

            for name, rate in (("samples/WALK.ANI", web_test.header_rate(os.path.join(SITE, "samples", "WALK.ANI"))),
                               ("largest.ANI", 70)):
                page.driver.get(site.url("play.html?anim=" + name))
                page.wait(lambda: page.js("return Module.page.flips.length") > 10, 20, "no playback")
                total, shares = cpu_share(seconds)
                n, steps = pace(page, seconds)
                expected = rate * TICK / 70
                print("\nplayer, %s at Rate %d: %.2f %% of a core (%s)" % (
                    name, rate, total, ", ".join("%s %.2f %%" % kv for kv in sorted(shares.items()))))
                print("  pace: %d flips, %.4f steps/s, expected %.4f: %+.3f %%" % (n, steps, expected,
                                                                                    (steps / expected - 1) * 100))
        finally:
            page.quit()
    finally:
        site.stop()
        os.remove(largest)
        shutil.rmtree(work, ignore_errors=True)
    with open("/proc/loadavg") as f:
        print("\nload after:", f.read().split()[:3])


if __name__ == "__main__":
    main()
