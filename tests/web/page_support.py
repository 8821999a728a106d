"""What the web page's tests share: the site and a browser for each test, the screen read back
into pixels, the files as the page and IndexedDB hold them.

Settings from the environment: PIXMINT_WEB_SITE (the site folder of `make web`; the tests are
skipped with exit code 77 when it is missing), PIXMINT_BROWSER (chromium or firefox),
PIXMINT_DATA_DIR (the native build's data files), PIXMINT_REFERENCE_SCREEN (the program that
writes the scripted host's screenshot).
"""

import base64
import json
import os
import shutil
import struct
import sys
import tempfile
import time
import unittest
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from browser import SCREEN_WIDTH, Site, start_browser  # noqa: E402

SITE = os.environ.get("PIXMINT_WEB_SITE", "")
BROWSER = os.environ.get("PIXMINT_BROWSER", "chromium")
DATA_DIR = os.environ.get("PIXMINT_DATA_DIR", "")
REFERENCE_SCREEN = os.environ.get("PIXMINT_REFERENCE_SCREEN", "")

CELL = 6  # screen pixels per sprite pixel of the 12 × 12 start-up sprite
CDP_ALT, CDP_CTRL = 1, 2  # the DevTools protocol's modifier bits, which both browsers take
POINTER_WIDTH, POINTER_HEIGHT = 8, 13
START_POINTER = (160, 100)  # where the mouse reset puts the pointer
AWAY = (200, 150)  # a place of the screen where nothing is drawn

# Keeps copies of the canvas as the program's first frame left it (pixmintFirstFrame) and as the
# page's start screen left it before (pixmintStartScreen).
KEEP_FIRST_FRAME = """
const keep = (name, copy) => {
    const original = CanvasRenderingContext2D.prototype[name];
    CanvasRenderingContext2D.prototype[name] = function (...args) {
        original.apply(this, args);
        if (!window[copy])
            window[copy] = this.getImageData(0, 0, this.canvas.width, this.canvas.height);
    };
};
keep('putImageData', 'pixmintFirstFrame');
keep('drawImage', 'pixmintStartScreen');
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
    """A test with the site served and a browser of its own."""

    def setUp(self):
        self.site = Site(SITE).__enter__()
        self.addCleanup(self.site.__exit__)
        self.browser = start_browser(BROWSER).__enter__()
        self.addCleanup(self.browser.__exit__)
        self.addCleanup(self.assert_pages_did_not_complain)

    def open(self, before_load=None, url=None):
        page = self.browser.open(url or self.site.url, before_load)
        page.wait_for_first_frame()
        return page

    def assert_pages_did_not_complain(self):
        """No script failed and nothing was written to the console as a warning or an error."""
        self.assertEqual(self.browser.complaints(), [])

    def folder(self):
        directory = tempfile.mkdtemp(prefix="pixmint-files-")
        self.addCleanup(shutil.rmtree, directory, True)
        return directory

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

    def assert_cells(self, page, expected, message=None):
        """The grid cells (column, row) show the colours, once the pointer is away from them."""
        page.move_to(*AWAY)
        cells = list(expected)
        screen = self.screen_when(page, lambda s: cell_colours(s, cells) == expected)
        self.assertEqual(cell_colours(screen, cells), expected, message)

    def paint_a_cell(self, page, column=0, row=0):
        page.click_screen(column * CELL + CELL // 2, row * CELL + CELL // 2)

    def save_as(self, page, name):
        """SAVE of the current sprite into a file of that name (a new one, or over one)."""
        page.type("s")
        page.type(name.lower() + "\r")
        page.type("y")  # create the file, or write over it
        page.type("z")  # "Press any key to continue.."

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
                const db = opening.result;
                const getting = db.transaction('FILE_DATA').objectStore('FILE_DATA')
                    .get('/pixmint/files/' + %s);
                getting.onsuccess = () => {
                    const entry = getting.result;
                    db.close();
                    resolve(entry && entry.contents ?
                            btoa(String.fromCharCode(...entry.contents)) : null);
                };
            };
        })""" % json.dumps(name), await_promise=True)
        return None if found is None else base64.b64decode(found)

    def working_file(self, page, name):
        return base64.b64decode(page.evaluate(
            "btoa(String.fromCharCode(...pixmintHost.readFile(%s)))" % json.dumps(name)))

    def user_files(self, page):
        """The files of the working directory but the options that the editor writes there."""
        return [name for name in page.evaluate("pixmintHost.fileNames()")
                if name != "PIXMINT.CFG"]

    def status(self, page):
        return page.evaluate("document.getElementById('status').textContent")

    def upload(self, page, files):
        """Chooses the files (name: bytes) in the upload's file chooser, as a user does."""
        directory = self.folder()
        paths = []
        for name, data in files.items():
            paths.append(os.path.join(directory, name))
            with open(paths[-1], "wb") as out:
                out.write(data)
        page.wait_until("!document.getElementById('upload').disabled")
        page.set_files("#upload-files", paths)

    def answer(self, page, action):
        """Chooses the action (or Cancel) in the page's own question, once it asks; gives the
        question."""
        page.wait_until("document.getElementById('ask').open")
        question = page.evaluate("document.getElementById('question').textContent")
        button = "#ask-yes" if action else "#ask-no"
        page.click_element(button)
        page.wait_until("!document.getElementById('ask').open")
        return question


def run():
    """Runs the test cases named on the command line, or all of them."""
    if not SITE or not os.path.exists(os.path.join(SITE, "pixmint.wasm")):
        print("%s: no browser build at %r (make web); skipped" % (sys.argv[0], SITE))
        sys.exit(77)
    unittest.main(argv=[sys.argv[0]] + sys.argv[1:], verbosity=2)
