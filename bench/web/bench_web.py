#!/usr/bin/env python3
"""Web benchmark: the editor's page against the floor page, in one run, in headless Chromium and
Firefox ESR, served from 127.0.0.1.

See README.md beside this file for what is measured and the settings.
"""

import gzip
import math
import os
import statistics
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..",
                                "tests", "web"))
from browser import Site, start_browser  # noqa: E402

SITE = os.environ.get("PIXMINT_WEB_SITE", "build-web/site")
FLOOR = os.path.join(os.path.dirname(os.path.abspath(__file__)), "baseline")
BROWSERS = os.environ.get("BROWSERS", "chromium firefox").split()
RUNS = int(os.environ.get("RUNS", "5"))
PHASE_SECONDS = float(os.environ.get("SECONDS_PER_PHASE", "10"))
# With work unsaved the editor runs once more when its recovery copy is due, 10 s after the last
# change; the rest after input waits that out.
REST_AFTER_INPUT = 11
MOVE_INTERVAL = 0.005
PAGE_FILES = ("pixmint.wasm", "pixmint.js", "index.html", "page.js")
TARGETS = {"size": 120.0, "cold": 2.5}


def gzipped_kilobytes(folder, names):
    total = 0
    for name in names:
        with open(os.path.join(folder, name), "rb") as data:
            total += len(gzip.compress(data.read(), compresslevel=9))
    return total / 1000


def share_of_a_core(browser, action, seconds):
    """All of the browser's processes' CPU, in % of one core, while the action runs."""
    before, start = browser.cpu_seconds(), time.monotonic()
    action(start + seconds)
    return 100 * (browser.cpu_seconds() - before) / (time.monotonic() - start)


def rest(until):
    time.sleep(max(until - time.monotonic(), 0))


def circle_pointer(page, holding=False):
    """Circles the pointer over the screen's grid, one move every 5 ms; holding the left button,
    the pencil paints as it goes."""
    centre_x, centre_y = page.client_point(36, 36)
    radius = page.client_point(66, 36)[0] - centre_x  # 30 screen pixels, on the page

    def action(until):
        if holding:
            page.pointer_at("mousePressed", centre_x, centre_y, button="left", buttons=1)
        step = 0
        while time.monotonic() < until:
            angle = step * 0.05
            page.pointer_at("mouseMoved", centre_x + radius * math.cos(angle),
                            centre_y + radius * math.sin(angle), buttons=1 if holding else 0)
            step += 1
            time.sleep(MOVE_INTERVAL)
        if holding:
            page.pointer_at("mouseReleased", centre_x, centre_y, button="left")
    return action


def one_run(kind, url, measure_cpu):
    """One new browser and profile on the page: its cold load, the times of its start-up when it
    notes them, and, when asked, its CPU in the same phases for every page: at rest before
    input, while the pointer moves, while it moves with the button held, and at rest after."""
    with start_browser(kind) as browser:
        page = browser.open(url)
        page.wait_for_first_frame()
        result = {"times": page.evaluate("""(() => {
            const t = Module.pixmintTimes || {}, wasm = performance.getEntriesByName(
                new URL('pixmint.wasm', location.href).href)[0];
            return {program: Module.firstFrameAt, script: t.script, filesRead: t.filesRead,
                    programReady: t.programReady, wasmFetched: wasm ? wasm.responseEnd : null,
                    first: window.pixmintStartScreenAt || Module.firstFrameAt};
        })()""")}
        if measure_cpu:
            time.sleep(1)  # the start-up is over
            result["idle before"] = share_of_a_core(browser, rest, PHASE_SECONDS)
            result["motion"] = share_of_a_core(browser, circle_pointer(page), PHASE_SECONDS)
            result["painting"] = share_of_a_core(browser, circle_pointer(page, True),
                                                 PHASE_SECONDS)
            page.move_to(200, 150)
            time.sleep(REST_AFTER_INPUT)
            result["idle after"] = share_of_a_core(browser, rest, PHASE_SECONDS)
        return result


def bench(kind, site, floor_site):
    """Alternates the page's and the floor page's runs, so that both meet the same machine."""
    pages, floors = [], []
    for run in range(RUNS):
        measure_cpu = run == 0
        floors.append(one_run(kind, floor_site.url, measure_cpu))
        pages.append(one_run(kind, site.url, measure_cpu))
        print("%s run %d: first frame %.0f ms, the program's %.0f ms, floor %.0f ms" %
              (kind, run + 1, pages[-1]["times"]["first"], pages[-1]["times"]["program"],
               floors[-1]["times"]["first"]), file=sys.stderr)
    return pages, floors


def median(values):
    return statistics.median(values)


def table(kind, pages, floors, size, floor_size):
    cold = median(p["times"]["first"] for p in pages)
    program = median(p["times"]["program"] for p in pages)
    floor_cold = median(f["times"]["first"] for f in floors)
    cpu, floor_cpu = pages[0], floors[0]
    steps = {
        "the runtime's script runs": median(p["times"]["script"] for p in pages),
        "pixmint.wasm fetched": median(p["times"]["wasmFetched"] or 0 for p in pages),
        "the folders read from IndexedDB": median(p["times"]["filesRead"] for p in pages),
        "the program compiled and instantiated": median(p["times"]["programReady"]
                                                        for p in pages),
        "the start screen on the canvas (the page's first frame)": cold,
        "the program's first frame on the canvas": program,
    }

    def ratio(value, floor):
        return "%.2f" % (value / floor) if floor > 0 else "-"

    rows = [("size, gzipped (wasm + js + html + page script)", "%.1f KB" % size,
             "%.1f KB" % floor_size, ratio(size, floor_size),
             "at most %.0f KB" % TARGETS["size"]),
            ("cold load to the first frame (median of %d)" % RUNS, "%.0f ms" % cold,
             "%.0f ms" % floor_cold, ratio(cold, floor_cold),
             "ratio at most %.1f" % TARGETS["cold"]),
            ("cold load to the program's first frame", "%.0f ms" % program,
             "%.0f ms" % floor_cold, ratio(program, floor_cold), "")]
    for phase, name in [("idle before", "CPU at rest before input"),
                        ("motion", "CPU, the pointer moving"),
                        ("painting", "CPU, the pointer moving with the button held"),
                        ("idle after", "CPU at rest after input")]:
        rows.append((name, "%.2f %%" % cpu[phase], "%.2f %%" % floor_cpu[phase],
                     ratio(cpu[phase], floor_cpu[phase]), ""))
    print("\n%s (CPU: all of the browser's processes, in %% of one core, %g s a phase)\n" %
          (kind, PHASE_SECONDS))
    print("| figure | pixmint | floor page | ratio | target |")
    print("|---|---|---|---|---|")
    for row in rows:
        print("| %s | %s | %s | %s | %s |" % row)
    print("\n| the cold load's steps end (ms since the navigation, median) | pixmint |")
    print("|---|---|")
    for step, at in steps.items():
        print("| %s | %.0f |" % (step, at))


def main():
    if not os.path.exists(os.path.join(SITE, "pixmint.wasm")):
        sys.exit("bench_web: no browser build in %s (make web)" % SITE)
    size = gzipped_kilobytes(SITE, PAGE_FILES)
    floor_size = gzipped_kilobytes(FLOOR, ("index.html",))
    extra = [name for name in sorted(os.listdir(SITE)) if name not in PAGE_FILES]
    print("The site's other files (gzipped): %.1f KB (%s)" %
          (gzipped_kilobytes(SITE, extra), ", ".join(extra)))
    with Site(SITE) as site, Site(FLOOR) as floor_site:
        for kind in BROWSERS:
            table(kind, *bench(kind, site, floor_site), size, floor_size)


if __name__ == "__main__":
    main()
