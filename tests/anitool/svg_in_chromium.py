#!/usr/bin/python3
"""Pictures of SVG animations as headless Chromium paints them.

Opens each SVG file itself (file://) in a viewport of WIDTH x HEIGHT
pixels, sets that size and shape-rendering="crispEdges" on its root (no
anti-aliasing, so that every pixel is one colour), pauses its animations
and, for each time given, moves them there with setCurrentTime and saves
the viewport as OUTDIR/<n>.png (n from 0, counted on over all files).
Chromium runs once, with a fresh profile that is removed at the end, and
with every background service off: on a closed network it would otherwise
wait for them.

Usage: svg_in_chromium.py OUTDIR WIDTH HEIGHT SVG SECONDS[,SECONDS...] [SVG SECONDS...]...
Exit 0 when every picture was saved; otherwise 1 and the reason on one line.
"""
import os
import shutil
import sys
import tempfile

CHROMIUM = "/usr/bin/chromium"
CHROMEDRIVER = "/usr/bin/chromedriver"
# Seconds any page load or script may take before the run fails.
TIMEOUT = 60


def main(argv):
    if len(argv) < 6 or len(argv) % 2 != 0:
        print(__doc__.strip().splitlines()[-2], file=sys.stderr)
        return 1
    outdir, width, height = argv[1], int(argv[2]), int(argv[3])
    files = [(os.path.abspath(argv[i]), [float(t) for t in argv[i + 1].split(",")]) for i in range(4, len(argv), 2)]
    try:
        from selenium import webdriver
        from selenium.webdriver.chrome.service import Service
    except ImportError as e:
        print(f"selenium is missing ({e}); tools/deps.sh installs python3-selenium", file=sys.stderr)
        return 1
    for program in (CHROMIUM, CHROMEDRIVER):
        if not os.access(program, os.X_OK):
            print(f"{program} is missing; tools/deps.sh installs chromium and chromium-driver", file=sys.stderr)
            return 1

    profile = tempfile.mkdtemp(prefix="svg-chromium-")
    options = webdriver.ChromeOptions()
    options.binary_location = CHROMIUM
    for flag in ("--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
                 "--disable-background-networking", "--disable-component-update", "--disable-sync",
                 "--disable-extensions", "--hide-scrollbars", f"--user-data-dir={profile}"):
        options.add_argument(flag)
    driver = None
    try:
        driver = webdriver.Chrome(service=Service(CHROMEDRIVER), options=options)
        driver.set_page_load_timeout(TIMEOUT)
        driver.set_script_timeout(TIMEOUT)
        # The viewport exactly the picture's size, one pixel a pixel.
        driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                               {"width": width, "height": height, "deviceScaleFactor": 1, "mobile": False})
        n = 0
        for svg, times in files:
            driver.get("file://" + svg)
            driver.execute_script(
                "const svg = document.documentElement;"
                "svg.setAttribute('width', arguments[0]); svg.setAttribute('height', arguments[1]);"
                "svg.setAttribute('shape-rendering', 'crispEdges'); svg.pauseAnimations();",
                width, height)
            for t in times:
                # Two animation frames: the new time is applied and painted.
                driver.execute_async_script(
                    "const done = arguments[1]; document.documentElement.setCurrentTime(arguments[0]);"
                    "requestAnimationFrame(() => requestAnimationFrame(() => done()));", t)
                if not driver.save_screenshot(os.path.join(outdir, f"{n}.png")):
                    print(f"{svg}: no picture at {t} s", file=sys.stderr)
                    return 1
                n += 1
        return 0
    except Exception as e:  # one line, whatever went wrong
        print(f"{type(e).__name__}: {str(e).splitlines()[0] if str(e) else ''}", file=sys.stderr)
        return 1
    finally:
        if driver is not None:
            driver.quit()
        shutil.rmtree(profile, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
