#include "editor/dispatch/recovery_notice.h"

#include <string_view>

#include "platform/machine/graphics.h"
#include "platform/machine/mouse.h"
#include "text13_2/frame.h"
#include "text13_2/text.h"

namespace {

constexpr int left = 258, top = 182, width = 62, height = 8;
constexpr std::string_view text = "NO COPY";
constexpr int glyphWidth = 6;

}  // namespace

void drawNoCopyNotice(bool shown) {
    MouseHide();
    if (shown) {
        DrawFrame(left, top, width - 1, height - 1, raised);
        const int textWidth = static_cast<int>(text.size()) * glyphWidth;
        DrawText(text, left + (width - textWidth) / 2, top + 1, 0);
    } else {
        FillRect(left, top, width, height, 0);
    }
    MouseShow();
}
