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
# Another build of the page (an earlier commit's, say), measured in the same run beside it.
EARLIER = os.environ.get("PIXMINT_WEB_EARLIER", "")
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


def bench(kind, sites, floor_site):
    """Alternates the pages' and the floor page's runs, so that all meet the same machine; gives
    for each page, and for the floor page last, the results of every run."""
    results = [[] for _ in range(len(sites) + 1)]
    for run in range(RUNS):
        measure_cpu = run == 0
        for index, url in enumerate([site.url for _, site in sites] + [floor_site.url]):
            results[index].append(one_run(kind, url, measure_cpu))
        print("%s run %d: first frames %s ms" % (kind, run + 1, ", ".join(
            "%.0f" % r[-1]["times"]["first"] for r in results)), file=sys.stderr)
    return results


def median(values):
    return statistics.median(values)


def ratio(value, floor):
    return "%.2f" % (value / floor) if floor > 0 else "-"


def table(kind, labels, results, sizes):
    """One column for each page and the floor page, then the pages' ratios to the floor page."""
    def figures(runs):
        times = [r["times"] for r in runs]
        found = {"first": median(t["first"] for t in times),
                 "program": median(t["program"] for t in times)}
        found.update({phase: runs[0][phase] for phase in
                      ("idle before", "motion", "painting", "idle after")})
        return found
    columns = [figures(runs) for runs in results]
    floor = columns[-1]
    rows = [("size, gzipped (wasm + js + html + page script)", sizes, "%.1f KB", None),
            ("cold load to the first frame (median of %d)" % RUNS,
             [c["first"] for c in columns], "%.0f ms", TARGETS["cold"]),
            ("cold load to the program's first frame",
             [c["program"] for c in columns[:-1]] + [floor["first"]], "%.0f ms", None)]
    for phase, name in [("idle before", "CPU at rest before input"),
                        ("motion", "CPU, the pointer moving"),
                        ("painting", "CPU, the pointer moving with the button held"),
                        ("idle after", "CPU at rest after input")]:
        rows.append((name, [c[phase] for c in columns], "%.2f %%", None))
    print("\n%s (CPU: all of the browser's processes, in %% of one core, %g s a phase)\n" %
          (kind, PHASE_SECONDS))
    print("| figure | %s | floor page | %s |" % (" | ".join(labels), " | ".join(
        "ratio of %s" % label for label in labels)))
    print("|---" * (2 * len(labels) + 2) + "|")
    for name, values, form, target in rows:
        ratios = [ratio(value, values[-1]) for value in values[:-1]]
        if target:
            name += " (target: a ratio of at most %.1f)" % target
        print("| %s | %s | %s |" % (name, " | ".join(form % value for value in values),
                                    " | ".join(ratios)))
    print("\n| the cold load's steps end (ms since the navigation, median) | %s |" %
          " | ".join(labels))
    print("|---" * (len(labels) + 1) + "|")
    steps = [("the runtime's script runs", "script"), ("pixmint.wasm fetched", "wasmFetched"),
             ("the folders ready for the program", "filesRead"),
             ("the program compiled and instantiated", "programReady"),
             ("the page's first frame on the canvas", "first"),
             ("the program's first frame on the canvas", "program")]
    for step, key in steps:
        values = [median(r["times"].get(key) or 0 for r in runs) for runs in results[:-1]]
        print("| %s | %s |" % (step, " | ".join("%.0f" % value for value in values)))


def main():
    sites = [("pixmint", SITE)]
    if EARLIER:
        sites.insert(0, ("earlier", EARLIER))
    for _, folder in sites:
        if not os.path.exists(os.path.join(folder, "pixmint.wasm")):
            sys.exit("bench_web: no browser build in %s (make web)" % folder)
    sizes = [gzipped_kilobytes(folder, PAGE_FILES) for _, folder in sites]
    sizes.append(gzipped_kilobytes(FLOOR, ("index.html",)))
    extra = [name for name in sorted(os.listdir(SITE)) if name not in PAGE_FILES]
    print("The site's other files (gzipped): %.1f KB (%s); the size to aim at: at most %.0f KB" %
          (gzipped_kilobytes(SITE, extra), ", ".join(extra), TARGETS["size"]))
    served = [(label, Site(folder).__enter__()) for label, folder in sites]
    try:
        with Site(FLOOR) as floor_site:
            for kind in BROWSERS:
                table(kind, [label for label, _ in sites], bench(kind, served, floor_site),
                      sizes)
    finally:
        for _, site in served:
            site.__exit__()


if __name__ == "__main__":
    main()
