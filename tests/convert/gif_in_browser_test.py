#!/usr/bin/env python3
"""An animated GIF of pixmint-convert in headless Chromium, as a page shows it in an <img>: the
page's screenshots show each frame in turn, pixel for pixel the sprite centred on the canvas in
the palette's colours, the page's own colour where colour 0 is transparent.

    gif_in_browser_test.py

Settings from the environment: PIXMINT_CONVERT (the converter to run). Skipped with exit code 77
where Chromium or python3-websocket is missing.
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

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "web"))

CONVERT = os.environ.get("PIXMINT_CONVERT", "")
SCALE = 8
CANVAS = (6, 6)  # the largest width and height of the sprites below
BACKGROUND = (0, 128, 0)  # the page's colour, behind the GIF
# The sprites: width, height and pixels; index 0 is transparent.
SPRITES = [
    (6, 6, [1 + (x + y) % 3 if (x - 2.5) ** 2 + (y - 2.5) ** 2 < 7 else 0
            for y in range(6) for x in range(6)]),
    (3, 2, [4, 5, 4, 5, 4, 5]),  # at (1, 2): 3 and 4 pixels left free, the odd one right
    (2, 5, [6, 7, 6, 7, 6, 7, 6, 7, 6, 7]),  # at (2, 0)
]


def register(index):
    """The 6-bit colour of a register of the test's palette."""
    return ((index * 9) % 64, (index * 23 + 5) % 64, 63 - (index * 7) % 64)


def expected_frames():
    """Each frame as RGB rows of the canvas at SCALE, by the rule of the issue: v x 255 / 63
    rounded, the sprite centred, colour 0 showing the page."""
    frames = []
    for width, height, pixels in SPRITES:
        left, top = (CANVAS[0] - width) // 2, (CANVAS[1] - height) // 2
        rgb = bytearray()
        for y in range(CANVAS[1] * SCALE):
            for x in range(CANVAS[0] * SCALE):
                column, row = x // SCALE - left, y // SCALE - top
                index = 0
                if 0 <= column < width and 0 <= row < height:
                    index = pixels[row * width + column]
                colour = BACKGROUND if index == 0 else tuple(
                    (v * 255 + 31) // 63 for v in register(index))
                rgb += bytes(colour)
        frames.append(bytes(rgb))
    return frames


class GifInBrowserTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="pixmint-gif-page-")
        self.addCleanup(shutil.rmtree, self.folder, True)
        with open(os.path.join(self.folder, "S.SPR"), "wb") as out:
            for width, height, pixels in SPRITES:
                out.write(struct.pack("<hh", width, height) + bytes(pixels))
        with open(os.path.join(self.folder, "MAIN.PAL"), "wb") as out:
            out.write(bytes(v for i in range(256) for v in register(i)))
        subprocess.run([CONVERT, "export", "S.SPR", "s.gif", "--format", "gif", "--scale",
                        str(SCALE), "--fps", "2", "--transparent", "0"],
                       cwd=self.folder, check=True)
        with open(os.path.join(self.folder, "index.html"), "w") as page:
            page.write("<!DOCTYPE html><html><body style='margin:0; background: rgb(%d, %d, %d)'>"
                       "<img id='gif' src='s.gif' style='display: block'></body></html>"
                       % BACKGROUND)

    def test_each_frame_shows_in_turn_pixel_for_pixel(self):
        from browser import Browser, Site
        from page_test import read_png
        expected = expected_frames()
        seen = []
        with Site(self.folder) as site, Browser() as browser:
            page = browser.open(site.url)
            page.wait_until("document.getElementById('gif') &&"
                            " document.getElementById('gif').complete &&"
                            " document.getElementById('gif').naturalWidth == %d"
                            % (CANVAS[0] * SCALE))
            shot = os.path.join(self.folder, "shot.png")
            # Two frames a second, three frames: over two loops every frame shows.
            deadline = time.monotonic() + 3.5
            while time.monotonic() < deadline:
                # The GIF's place on the page alone, taken as the page shows it.
                data = page.call("Page.captureScreenshot", format="png", clip={
                    "x": 0, "y": 0, "width": CANVAS[0] * SCALE, "height": CANVAS[1] * SCALE,
                    "scale": 1})["data"]
                with open(shot, "wb") as out:
                    out.write(base64.b64decode(data))
                width, height, rgb = read_png(shot)
                self.assertEqual((width, height), (CANVAS[0] * SCALE, CANVAS[1] * SCALE))
                matches = [k for k, frame in enumerate(expected) if frame == rgb]
                self.assertEqual(len(matches), 1, "a screenshot that is no frame of the GIF")
                if not seen or seen[-1] != matches[0]:
                    seen.append(matches[0])
                time.sleep(0.05)
        self.assertGreaterEqual(len(seen), 4, seen)
        for earlier, later in zip(seen, seen[1:]):
            self.assertEqual(later, (earlier + 1) % len(SPRITES), "frames in order: %s" % seen)


if __name__ == "__main__":
    try:
        import websocket  # noqa: F401
    except ImportError:
        print("gif_in_browser_test: no python3-websocket; skipped")
        sys.exit(77)
    if not shutil.which(os.environ.get("PIXMINT_CHROMIUM", "chromium")):
        print("gif_in_browser_test: no chromium; skipped")
        sys.exit(77)
    unittest.main(verbosity=2)
