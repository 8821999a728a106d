#!/usr/bin/env python3
"""The editor's web page as a user meets it, in Chromium or Firefox (page_support.py): the first
frame, the screen at any size, drawing with the mouse and the keys, the pointer after a
dialogue.

    page_test.py [TestCase ...]
"""

import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from browser import SCREEN_HEIGHT, SCREEN_WIDTH  # noqa: E402
from page_support import (CDP_ALT, CDP_CTRL, CELL, KEEP_FIRST_FRAME, POINTER_HEIGHT,  # noqa: E402
                          POINTER_WIDTH, REFERENCE_SCREEN, START_POINTER, PageTest, palette_rgb,
                          pixel, read_png, run)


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
        shown = page.screen("pixmintFirstFrame")
        self.assertGreaterEqual(page.placement()["scale"], 2, "the screen is scaled up")
        # The first frame may come before the program shows the pointer; nothing else differs.
        self.assertEqual([p for p in self.differing(shown) if not self.under_pointer(*p)][:10],
                         [])
        self.assert_screen_with_pointer(self.screen_when(page, self.differing))

    def test_a_first_visit_shows_the_start_screen_before_the_program_and_later_ones_do_not(self):
        page = self.open(KEEP_FIRST_FRAME)
        shown_at = page.evaluate("window.pixmintStartScreenAt")
        self.assertIsNotNone(shown_at, "the start screen was drawn")
        self.assertLess(shown_at, page.evaluate("Module.firstFrameAt"))
        self.assertEqual(self.differing(page.screen("pixmintStartScreen"))[:10], [])
        page.wait_until("document.getElementById('status').textContent.includes('kept')")
        page.reload()  # the browser keeps folders for the page now, which may change the screen
        self.assertIsNone(page.evaluate("window.pixmintStartScreenAt"))
        self.assert_screen_with_pointer(self.screen_when(page, self.differing))

    def test_screen_follows_the_page_size_in_whole_device_pixels(self):
        page = self.open()
        for width, height, ratio in [(700, 500, 1), (900, 600, 2), (1280, 800, 1)]:
            page.set_viewport(width, height, ratio)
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
        colour, black = palette_rgb(1), palette_rgb(0)
        cells = [(column, r) for column in range(8) for r in (row - 1, row, row + 1)]
        self.assert_cells(page, {cell: colour if cell[1] == row and 1 <= cell[0] <= 5 else black
                                 for cell in cells})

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
        self.assert_cells(page, {(2, 6): palette_rgb(0), (3, 6): palette_rgb(1)})

    def test_keys_with_ctrl_and_alt_reach_the_editor_as_the_pc_gives_them(self):
        page = self.open()
        self.paint_a_cell(page)
        self.assert_cells(page, {(0, 0): palette_rgb(1), (5, 5): palette_rgb(0)})
        # Alt+C is no "c" (which fills the sprite); Ctrl+Z undoes the pencil.
        page.key("c", "KeyC", "c", ord("C"), modifiers=CDP_ALT)
        page.key("z", "KeyZ", None, ord("Z"), modifiers=CDP_CTRL)
        self.assert_cells(page, {(0, 0): palette_rgb(0), (5, 5): palette_rgb(0)})

    def test_after_a_text_screen_dialogue_a_click_lands_under_the_users_pointer(self):
        # The mode switch back to the graphics screen resets the mouse, which puts the pointer
        # in the middle of the screen; the page cannot move the user's pointer there, so the
        # drawn pointer stays under it, and the click right after SAVE paints where it points.
        page = self.open()
        column, row = 3, 4
        x, y = column * CELL + CELL // 2, row * CELL + CELL // 2
        page.move_to(x, y)
        self.save_as(page, "ship")
        page.wait_until("pixmintHost.fileNames().includes('SHIP.SPR')")
        self.settle()
        screen = page.screen()
        self.assertEqual(pixel(screen, x, y), b"\0\0\0", "the arrow's tip under the user's")
        self.assertNotEqual(pixel(screen, x + 1, y + 2), palette_rgb(0),
                            "the arrow is drawn where the user's pointer is")
        page.press(x, y)
        time.sleep(0.05)
        page.release(x, y)
        self.assert_cells(page, {(column, row): palette_rgb(1), (1, 1): palette_rgb(0)})


if __name__ == "__main__":
    run()
