/*
 * Draws or clears a small panel telling that unsaved work has no copy, with the mouse pointer
 * hidden during the drawing.
 */
#include "editor/dispatch/recovery_notice.h"

#include <string_view>

#include "editor/core/screen_places.h"
#include "platform/machine/graphics.h"
#include "platform/machine/mouse.h"
#include "text13_2/frame.h"
#include "text13_2/text.h"

namespace {

constexpr ScreenRect place = editing_screen::noCopyNotice;
constexpr std::string_view text = "NO COPY";
constexpr int glyphWidth = 6;

}  // namespace

void drawNoCopyNotice(bool shown) {
    MouseHide();
    if (shown) {
        DrawFrame(place, raised);
        // Seven characters of 6 pixels make 42, and half of the width left over goes before the
        // text.
        const int textWidth = static_cast<int>(text.size()) * glyphWidth;
        DrawText(text, place.left + (place.width() - textWidth) / 2, place.top + 1, 0);
    } else {
        FillRect(place, 0);
    }
    MouseShow();
}
