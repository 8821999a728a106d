#!/usr/bin/env python3
"""The page's files as a user meets them, in Chromium or Firefox (page_support.py): saves and
uploads kept across reloads, uploads and downloads, the Delete button, the editor's own files
and palettes that are not palettes, long names, two tabs at once, and unsaved work kept when a
tab goes.

    files_test.py [TestCase ...]
"""

import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from page_support import (AWAY, CDP_CTRL, PageTest, cell_colours, palette_rgb,  # noqa: E402
                          pixel, run, sprite_record)

KEPT = "Your files are kept in this browser."

# The recovery copy of the working folder in IndexedDB (the program's state folder).
RECOVERY_COPY_KEPT = """new Promise(resolve => {
    const opening = indexedDB.open('/pixmint');
    opening.onerror = () => resolve(false);
    opening.onsuccess = () => {
        const db = opening.result;
        if (!db.objectStoreNames.contains('FILE_DATA')) return resolve(false);
        const keys = db.transaction('FILE_DATA').objectStore('FILE_DATA').getAllKeys();
        keys.onsuccess = () => {
            db.close();
            resolve(keys.result.some(key => key.startsWith('/pixmint/state/pixmint/') &&
                                            key.endsWith('.recovery')));
        };
    };
})"""


def ink_end(screen, rows):
    """The rightmost pixel of the rows that differs from the screen's background, or -1."""
    background = pixel(screen, 319, 199)
    return max((x for y in rows for x in range(320) if pixel(screen, x, y) != background),
               default=-1)


def painted_sprite(cells):
    """The 12 × 12 start-up sprite with colour 1 in the cells (column, row)."""
    pixels = [0] * 144
    for column, row in cells:
        pixels[row * 12 + column] = 1
    return sprite_record(12, 12, pixels)


def palette(changes):
    """The start-up palette with some colours changed (index: (r, g, b) of 0 to 63)."""
    with open(os.path.join(os.environ.get("PIXMINT_DATA_DIR", ""), "MAIN.PAL"), "rb") as main:
        bytes_ = bytearray(main.read())
    for index, rgb in changes.items():
        bytes_[3 * index:3 * index + 3] = bytes(rgb)
    return bytes(bytes_)


class FilesAcrossReload(PageTest):
    def test_saved_file_is_in_indexed_db_at_once_and_loads_after_a_reload(self):
        page = self.open()
        painted = [(0, 0), (1, 1), (11, 11)]
        for column, row in painted:
            self.paint_a_cell(page, column, row)
            self.settle()
        self.save_as(page, "ship")
        expected = painted_sprite(painted)
        page.wait_until("pixmintHost.fileNames().includes('SHIP.SPR')")
        self.assertEqual(self.working_file(page, "SHIP.SPR"), expected)
        # Saved into the browser's storage as soon as it was written, not only when the page goes.
        self.assertEqual(self.saved_in_indexed_db(page, "SHIP.SPR"), expected)

        page.reload()
        self.assertEqual(self.working_file(page, "SHIP.SPR"), expected)
        cells = painted + [(1, 0)]
        self.assertEqual(cell_colours(self.screen_when(page, lambda s: True), cells),
                         {cell: palette_rgb(0) for cell in cells},
                         "a new start shows the blank sprite")
        page.type("l")
        page.type("ship\r")
        page.type("z")
        loaded = {cell: palette_rgb(1) for cell in painted}
        loaded[(1, 0)] = palette_rgb(0)
        self.assert_cells(page, loaded)

    def test_saves_and_uploads_are_kept_and_said_to_be_across_ten_reloads(self):
        page = self.open()
        self.paint_a_cell(page)
        self.save_as(page, "ship")
        page.wait_until("pixmintHost.fileNames().includes('SHIP.SPR')")
        uploaded = []
        for reload in range(10):
            name = "UP%d.SPR" % reload
            self.upload(page, {name: sprite_record(1, 1, [reload + 1])})
            page.wait_until("pixmintHost.fileNames().includes(%r)" % name)
            uploaded.append(name)
            page.reload()
            page.wait_until("!document.getElementById('upload').disabled")
            self.assertEqual(self.status(page), KEPT, "reload %d" % (reload + 1))
            names = page.evaluate("pixmintHost.fileNames()")
            self.assertEqual([n for n in ["SHIP.SPR"] + uploaded if n not in names], [],
                             "reload %d" % (reload + 1))
        self.assertEqual(self.working_file(page, "UP9.SPR"), sprite_record(1, 1, [10]))


class UploadAndDownload(PageTest):
    def test_uploaded_sprite_file_loads_and_downloads_with_its_bytes(self):
        record = sprite_record(2, 2, [1, 2, 3, 4])
        page = self.open()
        self.upload(page, {"gem.spr": record, "notes.txt": b"not a sprite"})
        page.wait_until("pixmintHost.fileNames().includes('gem.spr')")
        self.assertEqual(self.saved_in_indexed_db(page, "gem.spr"), record, "kept at once")
        self.assertNotIn("notes.txt", page.evaluate("pixmintHost.fileNames()"))
        self.assertIn("notes.txt was not uploaded", self.status(page))

        page.type("l")
        page.type("gem\r")
        page.type("z")
        self.assert_cells(page, {(0, 0): palette_rgb(1), (1, 0): palette_rgb(2),
                                 (0, 1): palette_rgb(3), (1, 1): palette_rgb(4)})

        downloads = self.folder()
        self.browser.allow_downloads(downloads)
        page.evaluate("document.getElementById('files').value = 'gem.spr'")
        page.click_element("#download")
        target = os.path.join(downloads, "gem.spr")
        deadline = time.monotonic() + 10
        # Firefox makes the file first and writes it when the download ends.
        while time.monotonic() < deadline and (
                not os.path.exists(target) or os.path.getsize(target) == 0 or
                any(name.endswith(".part") for name in os.listdir(downloads))):
            time.sleep(0.05)
        with open(target, "rb") as downloaded:
            self.assertEqual(downloaded.read(), record)


class PageFiles(PageTest):
    def choose(self, page, name):
        page.evaluate("(s => { s.value = %r; s.dispatchEvent(new Event('change')); })"
                      "(document.getElementById('files'))" % name)

    def test_delete_asks_first_and_takes_the_file_away_for_good(self):
        page = self.open()
        self.upload(page, {"gem.spr": sprite_record(1, 1, [5]), "ruby.spr": b"\1\0\1\0\6"})
        page.wait_until("pixmintHost.fileNames().includes('ruby.spr')")
        self.choose(page, "gem.spr")
        page.click_element("#delete")
        question = self.answer(page, False)
        self.assertIn("gem.spr", question)
        self.assertEqual(self.user_files(page), ["gem.spr", "ruby.spr"], "Cancel keeps the file")
        self.assertEqual(self.saved_in_indexed_db(page, "gem.spr"), sprite_record(1, 1, [5]))
        page.click_element("#delete")
        self.answer(page, True)
        page.wait_until("document.getElementById('status').textContent.includes("
                        "'gem.spr was deleted')")
        self.assertEqual(self.user_files(page), ["ruby.spr"])
        self.assertIsNone(self.file_in_indexed_db(page, "gem.spr"))
        page.reload()
        self.assertEqual(self.user_files(page), ["ruby.spr"])

    def test_an_upload_of_the_start_up_palette_asks_first_and_delete_gives_the_built_in_back(
            self):
        own = palette({1: (63, 0, 63)})
        page = self.open()
        self.upload(page, {"main.pal": own})
        question = self.answer(page, False)
        self.assertIn("main.pal takes the place of the palette the editor starts with", question)
        self.assertNotIn("main.pal", page.evaluate("pixmintHost.fileNames()"), "Cancel")
        self.upload(page, {"main.pal": own})
        self.answer(page, True)
        page.wait_until("pixmintHost.fileNames().includes('main.pal')")
        page.reload()
        self.paint_a_cell(page)
        self.assert_cells(page, {(0, 0): b"\xff\x00\xff"}, "the editor starts with the upload")
        page.key("z", "KeyZ", None, ord("Z"), modifiers=CDP_CTRL)  # nothing left unsaved
        page.wait_until("document.title == 'pixmint'")

        self.choose(page, "main.pal")
        page.click_element("#delete")
        self.assertIn("From the next start the editor uses its built-in palette again",
                      self.answer(page, True))
        page.reload()
        self.paint_a_cell(page)
        self.assert_cells(page, {(0, 0): palette_rgb(1)}, "the built-in palette again")

    def test_a_palette_that_is_not_768_components_of_0_to_63_is_refused_in_words(self):
        page = self.open()
        cases = {
            "notes.pal": (b"this is no palette at all"[:21], "holds 21"),
            "bright.pal": (palette({2: (63, 64, 0)}), "byte 8 of this one is 64"),
            "long.pal": (palette({}) + b"\0", "holds 769"),
        }
        for name, (data, words) in cases.items():
            self.upload(page, {name: data})
            page.wait_until("document.getElementById('status').textContent.includes(%r)" % name)
            status = self.status(page)
            self.assertIn(name + " was not uploaded: a palette file holds", status)
            self.assertIn(words, status)
        self.upload(page, {"good.pal": palette({2: (63, 63, 0)})})
        page.wait_until("pixmintHost.fileNames().includes('good.pal')")
        self.assertEqual(self.user_files(page), ["good.pal"])

    def test_a_long_name_is_shortened_in_the_list_and_whole_in_its_tooltip(self):
        page = self.open()
        name = "A" * 396 + ".SPR"
        # A file chooser gives such a name where the disk has no limit of 255 bytes.
        page.evaluate("""(() => {
            const chooser = document.getElementById('upload-files');
            const files = new DataTransfer();
            files.items.add(new File([new Uint8Array([1, 0, 1, 0, 7])], %r));
            chooser.files = files.files;
            chooser.dispatchEvent(new Event('change'));
        })()""" % name)
        page.wait_until("pixmintHost.fileNames().includes(%r)" % name)
        shown = page.evaluate("""(() => {
            const list = document.getElementById('files'), option = list.options[0];
            const root = document.documentElement, bar = document.getElementById('bar');
            return {text: option.textContent, title: option.title, listTitle: list.title,
                    listWidth: list.getBoundingClientRect().width,
                    scrolls: root.scrollWidth > root.clientWidth,
                    barWidth: bar.scrollWidth, window: innerWidth};
        })()""")
        self.assertLessEqual(len(shown["text"]), 28, shown["text"])
        self.assertTrue(shown["text"].endswith(".SPR"), shown["text"])
        self.assertEqual((shown["title"], shown["listTitle"]), (name, name))
        self.assertLess(shown["listWidth"], 300)
        self.assertFalse(shown["scrolls"], "the page does not scroll sideways")
        self.assertLessEqual(shown["barWidth"], shown["window"])


class TwoTabs(PageTest):
    def test_two_tabs_saving_different_files_keep_both_and_see_each_others(self):
        first, second = self.open(), self.open()
        self.paint_a_cell(first, 0, 0)
        self.save_as(first, "froma")
        first.wait_until("pixmintHost.fileNames().includes('FROMA.SPR')")
        self.paint_a_cell(second, 1, 1)
        self.save_as(second, "fromb")
        second.wait_until("pixmintHost.fileNames().includes('FROMB.SPR')")
        both = "['FROMA.SPR', 'FROMB.SPR'].every(name => %s.includes(name))"
        for page in (first, second):
            page.wait_until(both % "pixmintHost.fileNames()")
            page.wait_until(both % "[...document.getElementById('files').options]"
                                   ".map(option => option.value)")
        self.assertEqual(self.saved_in_indexed_db(first, "FROMA.SPR"), painted_sprite([(0, 0)]))
        self.assertEqual(self.saved_in_indexed_db(first, "FROMB.SPR"), painted_sprite([(1, 1)]))
        # LOAD in the first tab finds the second tab's new file.
        first.type("l")
        first.type("fromb\r")
        first.type("z")
        self.assert_cells(first, {(1, 1): palette_rgb(1), (0, 0): palette_rgb(0)})
        first.close_without_asking()
        second.close_without_asking()
        third = self.open()
        self.assertEqual(self.user_files(third), ["FROMA.SPR", "FROMB.SPR"])

    def test_the_last_save_of_a_file_wins_and_the_other_tab_is_told_at_its_next_write(self):
        first, second = self.open(), self.open()
        self.paint_a_cell(first, 0, 0)
        self.save_as(first, "ship")
        second.wait_until("pixmintHost.fileNames().includes('SHIP.SPR')")
        self.paint_a_cell(second, 1, 1)
        self.save_as(second, "ship")  # over the file the first tab saved
        second.wait_until("document.title == 'pixmint'")
        self.assertEqual(self.saved_in_indexed_db(second, "SHIP.SPR", timeout=0),
                         painted_sprite([(1, 1)]), "the last save wins")
        first.wait_until("pixmintHost.readFile('SHIP.SPR')[4 + 13] == 1")
        self.assertEqual(self.status(first), KEPT, "not told before its next write")
        # The first tab's next write, of another file, tells it.
        self.paint_a_cell(first, 2, 2)
        self.save_as(first, "other")
        first.wait_until("document.getElementById('status').textContent.includes('SHIP.SPR')")
        self.assertIn("SHIP.SPR was saved in another tab since this tab saved it",
                      self.status(first))
        self.assertEqual(self.status(second), KEPT, "the tab whose save won is told nothing")


class UnsavedWork(PageTest):
    def paint_and_wait(self, page, column, row):
        self.paint_a_cell(page, column, row)
        page.wait_until("document.title == '*pixmint'")

    def bring_back(self, page):
        page.type("y")  # "Bring it back (y/n) ?"
        page.move_to(*AWAY)

    def test_leaving_the_page_asks_first_only_while_work_is_unsaved(self):
        page = self.open()
        page.click_screen(*AWAY)  # nothing there: the user has touched the page, no more
        page.reload()  # raises when the page asks
        self.paint_and_wait(page, 0, 0)
        # Going elsewhere asks as closing the tab does (the browser's beforeunload question).
        self.assertEqual(page.leave("about:blank"), "beforeunload", "leaving with unsaved work")
        page.answer_dialog(False)  # stay
        self.assertEqual(page.evaluate("document.title"), "*pixmint", "the page stayed")
        self.save_as(page, "ship")
        page.wait_until("document.title == 'pixmint'")
        page.reload()

    def test_work_of_a_tab_closed_without_a_question_is_offered_back_at_the_next_start(self):
        page = self.open()
        self.paint_and_wait(page, 0, 0)
        # The first change is copied at once, into the browser's storage.
        page.wait_until(RECOVERY_COPY_KEPT, timeout=5, await_promise=True)
        page.close_without_asking()
        page = self.open()
        # The offer names no folder of the page's own: "Work that was not saved in this folder"
        # (38 characters) alone on text row 1, then the time and "by a pixmint that has ended:"
        # on rows 2 and 3, row 4 blank, the sprites on row 5; and the palette as the user knows
        # it, MAIN.PAL, not by the page's folder of built-in files: its line, text row 6 (pixel
        # rows 40 to 47), holds no more than the 37 characters of "and the colors, palette file
        # MAIN.PAL" (with the folder before it, the 43 would fill the row).
        screen = self.screen_when(page, lambda s: ink_end(s, range(0, 8)) >= 0)
        self.assertLess(ink_end(screen, range(0, 8)), 38 * 8)
        self.assertEqual(ink_end(screen, range(24, 32)), -1)
        self.assertGreaterEqual(ink_end(screen, range(32, 40)), 0)
        self.assertLess(ink_end(screen, range(40, 48)), 37 * 8)
        self.bring_back(page)
        self.assert_cells(page, {(0, 0): palette_rgb(1), (1, 0): palette_rgb(0)})
        self.assertEqual(page.evaluate("document.title"), "*pixmint", "unsaved again")

    def test_a_tab_closed_right_after_two_quick_changes_brings_both_back(self):
        page = self.open()
        self.paint_and_wait(page, 0, 0)
        self.paint_a_cell(page, 2, 2)  # within the 10 s in which the copy is not renewed
        time.sleep(0.1)
        page.close_without_asking()
        page = self.open()
        self.bring_back(page)
        self.assert_cells(page, {(0, 0): palette_rgb(1), (2, 2): palette_rgb(1),
                                 (1, 1): palette_rgb(0)})

    def test_work_of_a_page_left_a_second_after_a_change_is_offered_back(self):
        page = self.open()
        self.paint_and_wait(page, 0, 0)
        self.paint_a_cell(page, 2, 2)
        time.sleep(1)
        self.assertEqual(page.leave("about:blank"), "beforeunload")
        page.answer_dialog(True)  # "Leave"
        page = self.open()
        self.bring_back(page)
        self.assert_cells(page, {(0, 0): palette_rgb(1), (2, 2): palette_rgb(1)})


if __name__ == "__main__":
    run()
