/*
 * Runs a menu that keeps control until the user chooses or leaves: the text is cut into entries
 * and drawn, then a loop polls keys and mouse. The variable s holds the highlighted entry, 0 for
 * none, and both input paths move it by erasing the old outline and drawing the new one. A pass
 * reads the key first and the pointer second, so unless a key ends the menu the pointer has the
 * last word on s.
 */
#include "text13_2/menu.h"

#include <algorithm>
#include <vector>

#include "platform/machine/font.h"
#include "platform/machine/graphics.h"
#include "platform/machine/mouse.h"
#include "text13_2/frame.h"
#include "text13_2/keys.h"

namespace {

constexpr int highlightColour = 1;
constexpr int faceColour = 7;
constexpr std::uint16_t highlightMask = 0x7777;
constexpr int keyUp = -72;
constexpr int keyDown = -80;

// Reads the mouse until no button is down; gives the last reading.
MouseReading waitForNoButtons() {
    MouseReading pointer = MouseState();
    while (pointer.buttons != 0) pointer = MouseState();
    return pointer;
}

class Menu {
  public:
    // The entries are views into text, so its characters must outlive the menu. A separator closes
    // an entry even at the end: "A`BB`" gives two entries, "A``B" three with an empty one in the
    // middle.
    Menu(int x, int y, std::string_view text) : x_(x), y_(y), a_(FontWidth()) {
        pitch_ = FontHeight() + 2;
        std::size_t start = 0;
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (IsLineSeparator(text[i])) {
                entries_.push_back(text.substr(start, i - start));
                start = i + 1;
            } else if (i + 1 == text.size()) {
                entries_.push_back(text.substr(start));
            }
        }
        // Keeps count() at 1 or more, which the first highlight and the wrap-around rely on.
        if (entries_.empty()) entries_.push_back(text);
        widest_ = 1;
        for (std::string_view entry : entries_) {
            widest_ = std::max(widest_, static_cast<int>(entry.size()));
        }
        if (entries_.size() == 1 && text.find_first_of("\r`") == std::string_view::npos) {
            widest_ = static_cast<int>(text.size());
        }
    }

    int count() const { return static_cast<int>(entries_.size()); }

    void draw() const {
        DrawFrame(frame(), raised);
        for (int k = 1; k <= count(); ++k) {
            int colour = 0;
            int glyphX = x_ + 5;
            for (char c : entries_[k - 1]) {
                if (c == '{') {
                    colour = 8;
                    continue;
                }
                DrawGlyph(static_cast<unsigned char>(c), glyphX, entryTop(k), colour);
                glyphX += a_;
            }
        }
    }

    // Erasing redraws the same mask in the face colour. Neighbouring boxes share a row, so the old
    // outline must go before the new one is drawn.
    void highlight(int k, bool on) const {
        const ScreenRect box = highlightBox(k);
        DrawLine(box.left, box.top, box.right, box.bottom, on ? highlightColour : faceColour,
                 LineKind::boxOutline, highlightMask);
    }

    int entryTop(int k) const { return y_ + 4 + (k - 1) * pitch_; }

    // The entry under the pointer, or 0 when the pointer is not over an entry.
    int entryAt(int mx, int my) const {
        // With y_ at 153 and a pitch of 8, row 171 gives (171 − 155) / 8 + 1 = 3.
        const int r = my >= pressArea(1).top ? (my - pressArea(1).top) / pitch_ + 1 : 0;
        return r >= 1 && r <= count() && pressArea(r).contains(mx, my) ? r : 0;
    }

  private:
    ScreenRect frame() const { return {x_, y_, x_ + a_ * widest_ + 8, y_ + pitch_ * count() + 4}; }

    // Entry k takes presses on its own rows, right up to the next entry's, and on the columns of
    // its text and the two before it.
    ScreenRect pressArea(int k) const {
        const int top = y_ + 2 + (k - 1) * pitch_;
        return {x_ + 3, top, x_ + 2 + a_ * widest_, top + pitch_ - 1};
    }

    // The highlight's outline stands on the press area's top row and one row below its last, and
    // reaches three columns further right.
    ScreenRect highlightBox(int k) const {
        const ScreenRect press = pressArea(k);
        return {press.left, press.top, press.right + 3, press.bottom + 1};
    }

    int x_, y_, a_, pitch_ = 0, widest_ = 1;
    std::vector<std::string_view> entries_;
};

}  // namespace

int PullDownMenu(int x, int y, std::string_view entries) {
    // Waits out a click that opened the menu, which would otherwise choose at once.
    int mx = waitForNoButtons().x;
    MouseHide();
    const Menu menu(x, y, entries);
    menu.draw();
    int s = 1;
    menu.highlight(s, true);
    MouseShow();
    for (;;) {
        const int k = ReadKeyCode();
        if ((k == keyUp || k == keyDown) && s > 0) {
            MouseHide();
            menu.highlight(s, false);
            if (k == keyUp) {
                s = s == 1 ? menu.count() : s - 1;
            } else {
                s = s == menu.count() ? 1 : s + 1;
            }
            menu.highlight(s, true);
            // Without this move the pointer reading below would pull the highlight back to the
            // entry the mouse still rests on.
            MouseSetPosition(mx, menu.entryTop(s));
            MouseShow();
        } else if (k == '\r' || k == ' ') {
            return s;
        } else if (k == 27) {
            return 0;
        }
        const MouseReading pointer = MouseState();
        mx = pointer.x;
        const int r = menu.entryAt(pointer.x, pointer.y);
        if (r != 0 && r != s) {
            MouseHide();
            if (s != 0) menu.highlight(s, false);
            s = r;
            menu.highlight(s, true);
            MouseShow();
        } else if (r == 0 && s != 0) {
            MouseHide();
            menu.highlight(s, false);
            MouseShow();
            // From here cursor keys do nothing and Enter or Space returns 0 until the pointer
            // reaches an entry again.
            s = 0;
        }
        if (pointer.buttons != 0) {
            // The choice in s was settled before this wait, so moving away before the release does
            // not change it.
            waitForNoButtons();
            return s;
        }
    }
}
