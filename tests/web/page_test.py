#!/usr/bin/env python3
"""The editor's web page in headless Chromium, as a user meets it: the first frame, drawing with
the mouse and the keys, files saved across a reload, uploads and downloads.

    page_test.py [TestCase ...]

Settings from the environment: PIXMINT_WEB_SITE (the site folder of `make web`; the tests are
skipped with exit code 77 when it is missing), PIXMINT_DATA_DIR (the native build's data files),
PIXMINT_REFERENCE_SCREEN (the program that writes the scripted host's screenshot).
"""

import base64
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import unittest
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from browser import SCREEN_HEIGHT, SCREEN_WIDTH, Browser, Site  # noqa: E402

SITE = os.environ.get("PIXMINT_WEB_SITE", "")
DATA_DIR = os.environ.get("PIXMINT_DATA_DIR", "")
REFERENCE_SCREEN = os.environ.get("PIXMINT_REFERENCE_SCREEN", "")

CELL = 6  # screen pixels per sprite pixel of the 12 × 12 start-up sprite
CDP_ALT, CDP_CTRL = 1, 2  # the DevTools protocol's modifier bits
POINTER_WIDTH, POINTER_HEIGHT = 8, 13
START_POINTER = (160, 100)  # where the mouse reset puts the pointer

# Keeps a copy of the canvas as the first frame left it.
KEEP_FIRST_FRAME = """
const put = CanvasRenderingContext2D.prototype.putImageData;
CanvasRenderingContext2D.prototype.putImageData = function (...args) {
    put.apply(this, args);
    if (!window.pixmintFirstFrame)
        window.pixmintFirstFrame = this.getImageData(0, 0, this.canvas.width, this.canvas.height);
};
"""


def read_png(path):
    """The width, the height and the RGB bytes of an 8-bit RGB or RGBA PNG file."""
    data = open(path, "rb").read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", path
    at, chunks, header = 8, b"", None
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            chunks += body
        at += 12 + length
    width, height, depth, colour, _, _, interlace = header
    assert depth == 8 and colour in (2, 6) and interlace == 0, header
    channels = 3 if colour == 2 else 4
    raw = zlib.decompress(chunks)
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        row = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            left = row[i - channels] if i >= channels else 0
            up = previous[i]
            corner = previous[i - channels] if i >= channels else 0
            if kind == 1:
                row[i] = (row[i] + left) & 0xFF
            elif kind == 2:
                row[i] = (row[i] + up) & 0xFF
            elif kind == 3:
                row[i] = (row[i] + (left + up) // 2) & 0xFF
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                row[i] = (row[i] + (left if pa <= pb and pa <= pc else up if pb <= pc
                                    else corner)) & 0xFF
        rows.append(bytes(row))
        previous = row
    rgb = b"".join(bytes(r[i:i + 3]) for r in rows for i in range(0, stride, channels))
    return width, height, rgb


def palette_rgb(index):
    """The RGB a colour register of MAIN.PAL shows, its 6-bit components scaled to 8 bits."""
    with open(os.path.join(DATA_DIR, "MAIN.PAL"), "rb") as palette:
        components = palette.read()[3 * index:3 * index + 3]
    return bytes((c * 255 + 31) // 63 for c in components)


def pixel(screen, x, y):
    return screen[3 * (y * SCREEN_WIDTH + x):3 * (y * SCREEN_WIDTH + x) + 3]


def cell_colours(screen, cells):
    """The RGB at the middle of each grid cell (column, row)."""
    return {cell: pixel(screen, cell[0] * CELL + CELL // 2, cell[1] * CELL + CELL // 2)
            for cell in cells}


def sprite_record(width, height, pixels):
    return bytes([width, 0, height, 0]) + bytes(pixels)


class PageTest(unittest.TestCase):
    def setUp(self):
        self.site = Site(SITE).__enter__()
        self.addCleanup(self.site.__exit__)
        self.browser = Browser().__enter__()
        self.addCleanup(self.browser.__exit__)

    def open(self, before_load=None):
        page = self.browser.open(self.site.url, before_load)
        self.addCleanup(self.assert_page_did_not_complain, page)
        page.wait_for_first_frame()
        return page

    def assert_page_did_not_complain(self, page):
        """No script failed and nothing was written to the console as a warning or an error."""
        if not page.closed:
            page.evaluate("0")  # takes in the events that are still on their way
        complaints = [e["params"] for e in self.browser.events
                      if e["method"] == "Runtime.exceptionThrown" or
                      (e["method"] == "Runtime.consoleAPICalled" and
                       e["params"]["type"] in ("error", "warning", "assert"))]
        self.assertEqual(complaints, [])

    def settle(self):
        time.sleep(0.15)  # a few frames of the program's 70 Hz

    def screen_when(self, page, check, timeout=5):
        """The screen once check(screen) holds, or the last one read when it never does."""
        deadline = time.monotonic() + timeout
        while True:
            screen = page.screen()
            if check(screen) or time.monotonic() > deadline:
                return screen
            time.sleep(0.05)

    def saved_in_indexed_db(self, page, name, timeout=5):
        """The bytes IndexedDB holds for a file of the working directory, once it holds any;
        None when it holds none within the time."""
        deadline = time.monotonic() + timeout
        while True:
            found = self.file_in_indexed_db(page, name)
            if found is not None or time.monotonic() > deadline:
                return found
            time.sleep(0.05)

    def file_in_indexed_db(self, page, name):
        found = page.evaluate("""new Promise((resolve, reject) => {
            const opening = indexedDB.open('/pixmint');
            opening.onerror = () => reject(opening.error);
            opening.onsuccess = () => {
                const store = opening.result.transaction('FILE_DATA').objectStore('FILE_DATA');
                const getting = store.get('/pixmint/files/%s');
                getting.onsuccess = () => {
                    const entry = getting.result;
                    resolve(entry && entry.contents ?
                            btoa(String.fromCharCode(...entry.contents)) : null);
                };
            };
        })""" % name, await_promise=True)
        return None if found is None else base64.b64decode(found)

    def working_file(self, page, name):
        return base64.b64decode(page.evaluate(
            "btoa(String.fromCharCode(...pixmintHost.readFile(%r)))" % name))


class Screen(PageTest):
    def setUp(self):
        super().setUp()
        directory = tempfile.mkdtemp(prefix="pixmint-reference-")
        self.addCleanup(shutil.rmtree, directory)
        reference_path = os.path.join(directory, "reference.png")
        subprocess.run([REFERENCE_SCREEN, reference_path], cwd=directory, check=True)
        width, height, self.reference = read_png(reference_path)
        self.assertEqual((width, height), (SCREEN_WIDTH, SCREEN_HEIGHT))

    def differing(self, screen):
        """The pixels where the screen shown differs from the scripted host's screenshot."""
        return [(x, y) for y in range(SCREEN_HEIGHT) for x in range(SCREEN_WIDTH)
                if pixel(screen, x, y) != pixel(self.reference, x, y)]

    @staticmethod
    def under_pointer(x, y):
        return (START_POINTER[0] <= x < START_POINTER[0] + POINTER_WIDTH and
                START_POINTER[1] <= y < START_POINTER[1] + POINTER_HEIGHT)

    def assert_screen_with_pointer(self, screen):
        self.assertEqual([p for p in self.differing(screen) if not self.under_pointer(*p)][:10],
                         [])
        self.assertTrue(self.differing(screen), "the pointer is drawn over the screen")
        self.assertEqual(pixel(screen, *START_POINTER), b"\0\0\0", "the arrow's tip")

    def test_first_frame_is_the_scripted_hosts_screenshot_with_the_pointer_over_it(self):
        page = self.open(KEEP_FIRST_FRAME)
        shown = page.screen(first_frame=True)
        self.assertGreaterEqual(page.placement()["scale"], 2, "the screen is scaled up")
        # The first frame may come before the program shows the pointer; nothing else differs.
        self.assertEqual([p for p in self.differing(shown) if not self.under_pointer(*p)][:10],
                         [])
        self.assert_screen_with_pointer(self.screen_when(page, self.differing))

    def test_screen_follows_the_page_size_in_whole_device_pixels(self):
        page = self.open()
        for width, height, ratio in [(700, 500, 1), (900, 600, 2), (1280, 800, 1)]:
            page.call("Emulation.setDeviceMetricsOverride", width=width, height=height,
                      deviceScaleFactor=ratio, mobile=False)
            box = page.evaluate("(() => { const b = document.getElementById('screen')"
                                ".getBoundingClientRect(); return [b.width, b.height]; })()")
            device = [round(box[0] * ratio), round(box[1] * ratio)]
            page.wait_until("(c => c.width == %d && c.height == %d)"
                            "(document.getElementById('screen'))" % tuple(device))
            scale = page.placement()["scale"]
            self.assertEqual(scale, min(device[0] // SCREEN_WIDTH, device[1] // SCREEN_HEIGHT),
                             (width, height, ratio))
            self.assert_screen_with_pointer(self.screen_when(page, self.differing))


class Drawing(PageTest):
    def test_pencil_stroke_paints_the_cells_the_pointer_passes(self):
        page = self.open()
        row, y = 2, 2 * CELL + 3
        page.move_to(CELL + 3, y)
        page.press(CELL + 3, y)
        for x in range(CELL + 3, 5 * CELL + 4, 2):
            page.move_to(x, y, buttons=1)
            time.sleep(0.02)
        page.release(5 * CELL + 3, y)
        page.move_to(200, 150)  # away from the grid, so the cursor frame stays in the last cell
        colour, black = palette_rgb(1), palette_rgb(0)
        cells = [(column, r) for column in range(8) for r in (row - 1, row, row + 1)]
        expected = {cell: colour if cell[1] == row and 1 <= cell[0] <= 5 else black
                    for cell in cells}
        screen = self.screen_when(page, lambda s: cell_colours(s, cells) == expected)
        self.assertEqual(cell_colours(screen, cells), expected)

    def test_cursor_key_steps_the_pointer_and_the_mouse_goes_on_from_there(self):
        page = self.open()
        page.move_to(2 * CELL + 3, 6 * CELL + 3)  # over cell (2, 6)
        self.settle()
        page.key("ArrowRight", "ArrowRight", key_code=39)  # the pointer steps to cell (3, 6)
        self.settle()
        # The user's pointer cannot be moved by the page; a touch of the mouse must not throw
        # the emulated pointer back to the cell the user's pointer is over.
        page.move_to(2 * CELL + 4, 6 * CELL + 3)
        self.settle()
        page.key(" ", "Space", " ", 32)  # the pencil paints the cell under the pointer
        cells = [(2, 6), (3, 6)]
        expected = {(2, 6): palette_rgb(0), (3, 6): palette_rgb(1)}
        page.move_to(200, 150)
        screen = self.screen_when(page, lambda s: cell_colours(s, cells) == expected)
        self.assertEqual(cell_colours(screen, cells), expected)


    def test_keys_with_ctrl_and_alt_reach_the_editor_as_the_pc_gives_them(self):
        page = self.open()
        page.click_screen(CELL // 2, CELL // 2)  # the pencil paints cell (0, 0)
        cells = [(0, 0), (5, 5)]
        painted = {(0, 0): palette_rgb(1), (5, 5): palette_rgb(0)}
        page.move_to(200, 150)
        self.assertEqual(cell_colours(self.screen_when(
            page, lambda s: cell_colours(s, cells) == painted), cells), painted)
        # Alt+C is no "c" (which fills the sprite); Ctrl+Z undoes the pencil.
        page.key("c", "KeyC", "c", ord("C"), modifiers=CDP_ALT)
        page.key("z", "KeyZ", None, ord("Z"), modifiers=CDP_CTRL)
        blank = {(0, 0): palette_rgb(0), (5, 5): palette_rgb(0)}
        screen = self.screen_when(page, lambda s: cell_colours(s, cells) == blank)
        self.assertEqual(cell_colours(screen, cells), blank)


class FilesAcrossReload(PageTest):
    def test_saved_file_is_in_indexed_db_at_once_and_loads_after_a_reload(self):
        page = self.open()
        for column, row in [(0, 0), (1, 1), (11, 11)]:
            page.click_screen(column * CELL + 3, row * CELL + 3)
            self.settle()
        page.type("s")
        page.type("ship\r")
        page.type("y")  # create the file
        page.type("z")  # "Press any key to continue.."
        pixels = [0] * 144
        for column, row in [(0, 0), (1, 1), (11, 11)]:
            pixels[row * 12 + column] = 1
        expected = sprite_record(12, 12, pixels)
        page.wait_until("pixmintHost.fileNames().includes('SHIP.SPR')")
        self.assertEqual(self.working_file(page, "SHIP.SPR"), expected)
        # Saved into the browser's storage as soon as it was written, not only when the page goes.
        self.assertEqual(self.saved_in_indexed_db(page, "SHIP.SPR"), expected)

        page.reload()
        self.assertEqual(self.working_file(page, "SHIP.SPR"), expected)
        cells = [(0, 0), (1, 1), (11, 11), (1, 0)]
        blank = {cell: palette_rgb(0) for cell in cells}
        self.assertEqual(cell_colours(self.screen_when(page, lambda s: True), cells), blank,
                         "a new start shows the blank sprite")
        page.type("l")
        page.type("ship\r")
        page.type("z")
        page.move_to(200, 150)
        loaded = {cell: palette_rgb(1) for cell in cells[:3]}
        loaded[(1, 0)] = palette_rgb(0)
        screen = self.screen_when(page, lambda s: cell_colours(s, cells) == loaded)
        self.assertEqual(cell_colours(screen, cells), loaded)


class UploadAndDownload(PageTest):
    def test_uploaded_sprite_file_loads_and_downloads_with_its_bytes(self):
        directory = tempfile.mkdtemp(prefix="pixmint-files-")
        self.addCleanup(shutil.rmtree, directory)
        record = sprite_record(2, 2, [1, 2, 3, 4])
        paths = {"gem.spr": record, "notes.txt": b"not a sprite"}
        for name, data in paths.items():
            with open(os.path.join(directory, name), "wb") as out:
                out.write(data)
        downloads = os.path.join(directory, "downloads")
        os.mkdir(downloads)

        page = self.open()
        page.wait_until("!document.getElementById('upload').disabled")
        document = page.call("DOM.getDocument")["root"]["nodeId"]
        chooser = page.call("DOM.querySelector", nodeId=document,
                            selector="#upload-files")["nodeId"]
        page.call("DOM.setFileInputFiles", nodeId=chooser,
                  files=[os.path.join(directory, name) for name in sorted(paths)])
        page.wait_until("pixmintHost.fileNames().includes('gem.spr')")
        self.assertEqual(self.saved_in_indexed_db(page, "gem.spr"), record, "kept at once")
        self.assertNotIn("notes.txt", page.evaluate("pixmintHost.fileNames()"))
        self.assertIn("notes.txt", page.evaluate("document.getElementById('status').textContent"))

        page.type("l")
        page.type("gem\r")
        page.type("z")
        page.move_to(200, 150)
        cells = [(0, 0), (1, 0), (0, 1), (1, 1)]
        expected = {cell: palette_rgb(colour) for cell, colour in zip(cells, [1, 2, 3, 4])}
        screen = self.screen_when(page, lambda s: cell_colours(s, cells) == expected)
        self.assertEqual(cell_colours(screen, cells), expected)

        self.browser.call("Browser.setDownloadBehavior", behavior="allow",
                          downloadPath=downloads)
        page.evaluate("document.getElementById('files').value = 'gem.spr'")
        box = page.evaluate("(() => { const b = document.getElementById('download')"
                            ".getBoundingClientRect(); return [b.x + b.width / 2,"
                            " b.y + b.height / 2]; })()")
        for kind in ("mousePressed", "mouseReleased"):
            page.call("Input.dispatchMouseEvent", type=kind, x=box[0], y=box[1],
                      button="left", buttons=1 if kind == "mousePressed" else 0, clickCount=1)
        target = os.path.join(downloads, "gem.spr")
        deadline = time.monotonic() + 10
        while not os.path.exists(target) and time.monotonic() < deadline:
            time.sleep(0.05)
        with open(target, "rb") as downloaded:
            self.assertEqual(downloaded.read(), record)


class UnsavedWork(PageTest):
    def paint_a_cell(self, page):
        page.click_screen(CELL // 2, CELL // 2)
        page.wait_until("document.title == '*pixmint'")

    def test_leaving_the_page_asks_first_only_while_work_is_unsaved(self):
        page = self.open()
        page.click_screen(200, 150)  # nothing there: the user has touched the page, no more
        page.reload()  # raises when the page asks
        self.paint_a_cell(page)
        # Going elsewhere asks as closing the tab does (the browser's beforeunload question).
        dialog = page.leave("Page.navigate", url="about:blank")
        self.assertIsNotNone(dialog, "leaving with unsaved work asks")
        self.assertEqual(dialog["type"], "beforeunload")
        page.answer_dialog(False)  # stay
        self.assertEqual(page.evaluate("document.title"), "*pixmint", "the page stayed")
        page.type("s")
        page.type("ship\r")
        page.type("y")
        page.type("z")
        page.wait_until("document.title == 'pixmint'")
        page.reload()

    def test_work_of_a_tab_closed_without_a_question_is_offered_back_at_the_next_start(self):
        page = self.open()
        self.paint_a_cell(page)
        # The first change is copied at once, into the browser's storage.
        page.wait_until("""new Promise(resolve => {
            const opening = indexedDB.open('/pixmint');
            opening.onerror = () => resolve(false);
            opening.onsuccess = () => {
                const db = opening.result;
                if (!db.objectStoreNames.contains('FILE_DATA')) return resolve(false);
                const keys = db.transaction('FILE_DATA').objectStore('FILE_DATA').getAllKeys();
                keys.onsuccess = () => resolve(keys.result.some(
                    key => key.startsWith('/pixmint/state/pixmint/') && !key.endsWith('/')));
            };
        })""", timeout=5, await_promise=True)
        page.close_without_asking()
        page = self.open()
        cells = [(0, 0), (1, 0)]
        page.type("y")  # "Bring it back (y/n) ?"
        page.move_to(200, 150)
        expected = {(0, 0): palette_rgb(1), (1, 0): palette_rgb(0)}
        screen = self.screen_when(page, lambda s: cell_colours(s, cells) == expected)
        self.assertEqual(cell_colours(screen, cells), expected)
        self.assertEqual(page.evaluate("document.title"), "*pixmint", "unsaved again")


if __name__ == "__main__":
    if not SITE or not os.path.exists(os.path.join(SITE, "pixmint.wasm")):
        print("page_test: no browser build at %r (make web); skipped" % SITE)
        sys.exit(77)
    unittest.main(argv=[sys.argv[0]] + sys.argv[1:], verbosity=2)
