#!/usr/bin/env python3
"""Web benchmark: the editor's page in headless Chromium, served from 127.0.0.1.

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
from browser import Browser, Site  # noqa: E402

SITE = os.environ.get("PIXMINT_WEB_SITE", "build-web/site")
RUNS = int(os.environ.get("RUNS", "5"))
WARM_LOADS = int(os.environ.get("WARM_LOADS", "5"))
PHASE_SECONDS = float(os.environ.get("SECONDS_PER_PHASE", "10"))
MOVE_INTERVAL = 0.005
TARGETS = {"size": 150.0, "cold": 150.0, "idle": 0.5}


def gzipped_kilobytes(*names):
    total = 0
    for name in names:
        with open(os.path.join(SITE, name), "rb") as data:
            total += len(gzip.compress(data.read(), compresslevel=9))
    return total / 1000


def renderer_seconds(browser):
    """CPU seconds used so far by the renderer processes, and by every process of Chromium."""
    processes = browser.call("SystemInfo.getProcessInfo")["processInfo"]
    renderer = sum(p["cpuTime"] for p in processes if p["type"] == "renderer")
    return renderer, sum(p["cpuTime"] for p in processes)


def share_of_a_core(browser, action, seconds):
    """The renderer's and all of Chromium's CPU, in % of one core, while action runs."""
    renderer_before, all_before = renderer_seconds(browser)
    start = time.monotonic()
    action(start + seconds)
    elapsed = time.monotonic() - start
    renderer_after, all_after = renderer_seconds(browser)
    return (100 * (renderer_after - renderer_before) / elapsed,
            100 * (all_after - all_before) / elapsed)


def first_frame_milliseconds(page):
    page.wait_for_first_frame()
    return page.evaluate("Module.firstFrameAt")


def idle(until):
    time.sleep(max(until - time.monotonic(), 0))


def circle_pointer(page, holding):
    """Circles the pointer over the grid, one move every 5 ms; holding the left button, the
    pencil paints as it goes."""
    centre_x, centre_y = page.client_point(36, 36)
    radius = page.client_point(66, 36)[0] - centre_x  # 30 screen pixels, on the page
    buttons = 1 if holding else 0

    def mouse(kind, x, y, buttons):
        page.call("Input.dispatchMouseEvent", type=kind, x=x, y=y, button="left",
                  buttons=buttons, clickCount=0 if kind == "mouseMoved" else 1)

    def action(until):
        if holding:
            mouse("mousePressed", centre_x, centre_y, buttons)
        step = 0
        while time.monotonic() < until:
            angle = step * 0.05
            mouse("mouseMoved", centre_x + radius * math.cos(angle),
                  centre_y + radius * math.sin(angle), buttons)
            step += 1
            time.sleep(MOVE_INTERVAL)
        if holding:
            mouse("mouseReleased", centre_x, centre_y, 0)
    return action


def one_run(site):
    with Browser() as browser:
        page = browser.open(site.url)
        cold = first_frame_milliseconds(page)
        warm = []
        for _ in range(WARM_LOADS):
            page.reload()
            warm.append(first_frame_milliseconds(page))
        time.sleep(1)  # the page's start-up work is over
        idle_share = share_of_a_core(browser, idle, PHASE_SECONDS)
        motion_share = share_of_a_core(browser, circle_pointer(page, False), PHASE_SECONDS)
        painting_share = share_of_a_core(browser, circle_pointer(page, True), PHASE_SECONDS)
        return cold, statistics.median(warm), idle_share, motion_share, painting_share


def baseline():
    """Chromium's own costs, on a page that shows its canvas at once and then only moves a square
    with the pointer: its cold load and its renderer CPU for the same stream of moves."""
    with Site(os.path.join(os.path.dirname(os.path.abspath(__file__)), "baseline")) as site, \
            Browser() as browser:
        page = browser.open(site.url)
        cold = first_frame_milliseconds(page)
        time.sleep(1)
        return cold, share_of_a_core(browser, circle_pointer(page, False), PHASE_SECONDS)[0]


def main():
    if not os.path.exists(os.path.join(SITE, "pixmint.wasm")):
        sys.exit("bench_web: no browser build in %s (make web)" % SITE)
    size = gzipped_kilobytes("pixmint.wasm", "pixmint.js")
    page_size = gzipped_kilobytes("index.html", "page.js")
    results = []
    with Site(SITE) as site:
        for run in range(RUNS):
            results.append(one_run(site))
            cold, warm, idle_share, motion_share, painting_share = results[-1]
            print("run %d: cold %.0f ms, warm %.0f ms, idle %.2f %%, motion %.2f %%, painting"
                  " %.2f %%" % (run + 1, cold, warm, idle_share[0], motion_share[0],
                                painting_share[0]), file=sys.stderr)

    yardsticks = [baseline() for _ in range(3)]
    yardstick_cold = statistics.median(cold for cold, _ in yardsticks)
    yardstick_motion = statistics.median(motion for _, motion in yardsticks)

    def median(pick):
        return statistics.median(pick(r) for r in results)

    rows = [
        ("gzipped wasm + js", "%.1f KB" % size, "at most %.0f KB" % TARGETS["size"]),
        ("gzipped page (index.html, page.js)", "%.1f KB" % page_size, ""),
        ("cold load to the first frame", "%.0f ms" % median(lambda r: r[0]),
         "at most %.0f ms" % TARGETS["cold"]),
        ("cold load, a page that shows its canvas at once", "%.0f ms" % yardstick_cold, ""),
        ("warm load to the first frame", "%.0f ms" % median(lambda r: r[1]), ""),
        ("renderer CPU, idle", "%.2f %%" % median(lambda r: r[2][0]),
         "at most %.1f %%" % TARGETS["idle"]),
        ("all of Chromium, idle", "%.2f %%" % median(lambda r: r[2][1]), ""),
        ("renderer CPU, pointer moving", "%.2f %%" % median(lambda r: r[3][0]), ""),
        ("all of Chromium, pointer moving", "%.2f %%" % median(lambda r: r[3][1]), ""),
        ("renderer CPU, pointer moving, a page that only moves a square",
         "%.2f %%" % yardstick_motion, ""),
        ("renderer CPU, painting", "%.2f %%" % median(lambda r: r[4][0]), ""),
        ("all of Chromium, painting", "%.2f %%" % median(lambda r: r[4][1]), ""),
    ]
    print("| figure (median of %d runs) | web page | target |" % RUNS)
    print("|---|---|---|")
    for row in rows:
        print("| %s | %s | %s |" % row)


if __name__ == "__main__":
    main()
