#!/usr/bin/env python3
"""The web page as an app, in Chromium or Firefox (page_support.py): the bar with the keyboard,
the page without the network, a new build over the one kept, and the page at rest after use.

    app_test.py [TestCase ...]
"""

import os
import re
import shutil
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from browser import Site  # noqa: E402
from page_support import (AWAY, CELL, SITE, PageTest, palette_rgb, run,  # noqa: E402
                          sprite_record)

FLOOR_PAGE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "bench", "web",
                          "baseline")

FOCUSED = "document.activeElement && document.activeElement.id"


class Keyboard(PageTest):
    def tab(self, page, shift=False):
        page.key("Tab", "Tab", None, 9, modifiers=8 if shift else 0)
        return page.evaluate(FOCUSED)

    def test_tab_goes_through_the_bar_and_back_to_the_screen(self):
        page = self.open()
        self.upload(page, {"gem.spr": sprite_record(1, 1, [5])})
        page.wait_until("!document.getElementById('delete').disabled")
        page.click_screen(*AWAY)
        self.assertEqual(page.evaluate(FOCUSED), "screen")
        self.assertEqual([self.tab(page) for _ in range(5)],
                         ["upload", "files", "download", "delete", "screen"])
        self.assertEqual(self.tab(page, shift=True), "delete", "Shift+Tab goes to its end")
        page.key("Escape", "Escape", None, 27)
        self.assertEqual(page.evaluate(FOCUSED), "screen", "Esc in the bar gives the screen back")

    def test_the_bar_is_used_with_keys_alone_and_its_keys_do_not_reach_the_editor(self):
        page = self.open()
        self.upload(page, {"gem.spr": sprite_record(1, 1, [5]),
                           "ruby.spr": sprite_record(1, 1, [6])})
        page.wait_until("pixmintHost.fileNames().includes('ruby.spr')")
        page.click_screen(*AWAY)
        self.tab(page)
        self.assertEqual(self.tab(page), "files")
        page.evaluate("document.getElementById('files').value = 'gem.spr'")
        page.key("c", "KeyC", "c", ord("C"))  # the editor's "fill the sprite", not for it here
        for _ in range(2):
            self.tab(page)
        self.assertEqual(page.evaluate(FOCUSED), "delete")
        page.key("Enter", "Enter", "\r", 13)
        page.wait_until("document.getElementById('ask').open")
        self.assertEqual(page.evaluate(FOCUSED), "ask-no", "the question starts on Cancel")
        self.assertEqual(self.tab(page, shift=True), "ask-yes")
        page.key("Enter", "Enter", "\r", 13)
        page.wait_until("document.getElementById('status').textContent.includes('was deleted')")
        self.assertEqual(self.user_files(page), ["ruby.spr"])
        self.assertEqual(page.evaluate(FOCUSED), "screen", "the keys go back to the editor")
        self.assert_cells(page, {(0, 0): palette_rgb(0), (5, 5): palette_rgb(0)},
                          "the c typed in the bar filled nothing")


class Offline(PageTest):
    def wait_until_kept(self, page):
        """The service worker runs the page and has every file of the build kept."""
        page.wait_until("navigator.serviceWorker.ready.then(() => "
                        "!!navigator.serviceWorker.controller)", await_promise=True, timeout=30)
        page.wait_until("caches.keys().then(names => names.length == 1)", await_promise=True)

    def go_offline(self, site):
        """No network for the tabs, through the browser's protocol. Firefox's does not always
        reach the service worker's own requests (a worker just installed asks the network for
        the page), so there the server goes away as well."""
        self.browser.set_offline(True)
        if self.browser.name == "firefox":
            site.stop()
        self.requests_when_offline = len(site.requests)

    def assert_nothing_came_from_the_network(self, site):
        self.assertEqual(site.requests[self.requests_when_offline:], [])

    def test_a_page_loaded_once_opens_draws_and_saves_without_the_network(self):
        page = self.open()
        self.wait_until_kept(page)
        self.go_offline(self.site)
        page.reload()
        self.paint_a_cell(page, 2, 3)
        self.assert_cells(page, {(2, 3): palette_rgb(1)})
        self.save_as(page, "away")
        page.wait_until("pixmintHost.fileNames().includes('AWAY.SPR')")
        self.assertIsNotNone(self.saved_in_indexed_db(page, "AWAY.SPR"))
        self.assert_nothing_came_from_the_network(self.site)

    def test_a_new_build_replaces_the_kept_one_at_the_next_visit(self):
        folder = tempfile.mkdtemp(prefix="pixmint-site-")
        self.addCleanup(shutil.rmtree, folder)
        site = os.path.join(folder, "site")
        shutil.copytree(SITE, site)
        served = Site(site).__enter__()
        self.addCleanup(served.__exit__)
        page = self.open(url=served.url)
        self.wait_until_kept(page)
        old_caches = page.evaluate("caches.keys()", await_promise=True)

        # The next build: another page and, with it, a service worker of another version.
        with open(os.path.join(site, "index.html")) as index:
            html = index.read()
        with open(os.path.join(site, "index.html"), "w") as index:
            index.write(html.replace("<title>pixmint</title>",
                                     "<title>pixmint</title><meta name='build' content='next'>"))
        worker_path = os.path.join(site, "service-worker.js")
        with open(worker_path) as worker:
            code = worker.read()
        with open(worker_path, "w") as worker:
            worker.write(re.sub(r"const version = '[^']*'", "const version = 'next'", code))

        page.reload()  # the next visit
        page.wait_until("caches.keys().then(names => names.join() == 'pixmint-next')",
                        await_promise=True, timeout=30)
        self.assertNotIn("pixmint-next", old_caches)
        self.go_offline(served)
        page.reload()
        self.assertEqual(page.evaluate("document.querySelector('meta[name=build]')"
                                       " && document.querySelector('meta[name=build]').content"),
                         "next", "the kept page is the new build's")
        self.assert_nothing_came_from_the_network(served)


# Counts what the page does while it should rest: timers, messages to itself, frames put on the
# canvas, the program's waits; and keeps its audio contexts, which cost CPU while they run.
COUNT_ACTIVITY = """
window.pixmintActivity = {timers: 0, messages: 0, frames: 0, waits: 0, animationFrames: 0};
window.pixmintAudio = [];
const Audio = window.AudioContext;
window.AudioContext = function (...args) {
    const audio = new Audio(...args);
    window.pixmintAudio.push(audio);
    return audio;
};
const count = (object, name, what) => {
    const original = object[name];
    object[name] = function (...args) { ++window.pixmintActivity[what];
                                        return original.apply(this, args); };
};
count(window, 'setTimeout', 'timers');
count(window, 'setInterval', 'timers');
count(window, 'requestAnimationFrame', 'animationFrames');
count(MessagePort.prototype, 'postMessage', 'messages');
count(CanvasRenderingContext2D.prototype, 'putImageData', 'frames');
const watchHost = () => {
    if (typeof pixmintHost !== 'object') return setTimeout(watchHost, 5);
    count(pixmintHost, 'sleep', 'waits');
};
watchHost();
"""


class Idle(PageTest):
    # After the action, before the measurement: with work unsaved the program runs once more
    # when its recovery copy is due, up to 10 s after the last change.
    REST = 10.5
    WINDOW = 4.0
    # The browser's own housekeeping costs up to about 3 % of a core in a window of a few
    # seconds, with any page; what the page does itself is counted exactly.
    HOUSEKEEPING = 3.0

    def cpu_share(self, seconds):
        before, start = self.browser.cpu_seconds(), time.monotonic()
        time.sleep(seconds)
        return 100 * (self.browser.cpu_seconds() - before) / (time.monotonic() - start)

    def activity(self, page):
        return page.evaluate("Object.assign({runningAudio: window.pixmintAudio.filter("
                             "audio => audio.state == 'running').length},"
                             " window.pixmintActivity)")

    def test_the_page_rests_after_a_stroke_a_menu_a_dialogue_and_a_pointer_left_still(self):
        # The floor: a page that only shows a canvas, in the same browser, at rest.
        with Site(FLOOR_PAGE) as floor_site:
            floor_page = self.browser.open(floor_site.url)
            floor_page.wait_for_first_frame()
            time.sleep(2)
            floor = self.cpu_share(2 * self.WINDOW)
            floor_page.close_without_asking()

        page = self.open(COUNT_ACTIVITY)
        page.wait_until("window.pixmintActivity.waits > 0")

        def stroke():
            page.move_to(CELL + 3, CELL + 3)
            page.press(CELL + 3, CELL + 3)
            for x in range(CELL + 3, 6 * CELL, 3):
                page.move_to(x, CELL + 3, buttons=1)
            page.release(6 * CELL, CELL + 3)
            page.move_to(*AWAY)

        def menu():
            page.click_screen(12, 194)  # FILE
            time.sleep(0.3)
            page.key("Escape", "Escape", None, 27)
            page.move_to(*AWAY)

        def dialogue():
            self.save_as(page, "rest")
            page.wait_until("pixmintHost.fileNames().includes('REST.SPR')")

        def pointer_over_the_screen():
            page.move_to(160, 100)
            page.move_to(161, 101)

        rows = []
        for name, action in [("before any input", lambda: None), ("after a stroke", stroke),
                             ("after a menu", menu), ("after a dialogue", dialogue),
                             ("with the pointer resting over the screen",
                              pointer_over_the_screen)]:
            action()
            time.sleep(self.REST)
            before = self.activity(page)
            share = self.cpu_share(self.WINDOW)
            after = self.activity(page)
            done = {what: after[what] - before[what] for what in after if what != "runningAudio"}
            done["runningAudio"] = after["runningAudio"]
            rows.append((name, share, done))
        report = "\n".join("%s: %.2f %% of a core (the floor %.2f %%), %s" %
                           (name, share, floor, done) for name, share, done in rows)
        for name, share, done in rows:
            self.assertEqual(done, dict.fromkeys(done, 0), "nothing runs %s\n%s" % (name, report))
            self.assertLessEqual(share, floor + self.HOUSEKEEPING,
                                 "%s the page rests\n%s" % (name, report))


if __name__ == "__main__":
    run()
