#include "editing/animation_preview.h"

#include <algorithm>
#include <string>
#include <vector>

#include "editing/test_view.h"
#include "editor/core/animation_frames.h"
#include "editor/core/editor.h"
#include "editor/core/grid.h"
#include "editor/core/modal.h"
#include "platform/machine/font.h"
#include "platform/machine/graphics.h"
#include "platform/machine/keyboard.h"
#include "platform/machine/mouse.h"
#include "platform/machine/timing.h"
#include "platform/values/frame_rates.h"
#include "text13_2/frame.h"
#include "text13_2/text.h"

namespace {

constexpr int margin = 4;        // between the box's edges and the stages, and between stages
constexpr int titleHeight = 10;  // the title bar, as DrawFrame takes its height
constexpr int stagesTop = 16;    // below the box's top edge
constexpr int smallestBoxWidth = 120;
constexpr int textColour = 0;

// A screen rectangle: w columns and h rows from (x, y).
struct Area {
    int x, y, w, h;
};

// One size of the animation: its place on the screen (cut to the room the box has) and the
// screen pixels per sprite pixel.
struct Stage {
    Area area;
    int scale;
};

struct Layout {
    Area box;  // as DrawFrame takes it: the box covers x to x + w and y to y + h
    std::vector<Stage> stages;
};

// The largest room the stages may take: a box one pixel less than the screen.
constexpr int roomWidth = 320 - 1 - 2 * (margin + 1);
constexpr int roomHeight = 200 - 1 - stagesTop - margin;

bool scalesFit(int w, int h, int largestScale) {
    int width = 0;
    for (int scale = 1; scale <= largestScale; scale *= 2) width += w * scale + margin;
    return width - margin <= roomWidth && h * largestScale <= roomHeight;
}

// The box sized to its stages and centred on the screen; the stages side by side, centred in
// the box, their middles on one line. Frames larger than the room are shown cut at true size.
Layout layoutFor(int w, int h) {
    int largestScale = 1;
    while (largestScale < 4 && scalesFit(w, h, largestScale * 2)) largestScale *= 2;
    std::vector<Area> sizes;
    int stagesWidth = -margin;
    for (int scale = 1; scale <= largestScale; scale *= 2) {
        sizes.push_back({0, 0, std::min(w * scale, roomWidth), std::min(h * scale, roomHeight)});
        stagesWidth += sizes.back().w + margin;
    }
    const int rowHeight = sizes.back().h;
    Layout layout;
    const int boxWidth = std::max(smallestBoxWidth, stagesWidth + 2 * (margin + 1));
    const int boxHeight = stagesTop + rowHeight + margin;
    layout.box = {(320 - 1 - boxWidth) / 2, (200 - 1 - boxHeight) / 2, boxWidth, boxHeight};
    int x = layout.box.x + (boxWidth + 1 - stagesWidth) / 2;
    int scale = 1;
    for (Area size : sizes) {
        size.x = x;
        size.y = layout.box.y + stagesTop + (rowHeight - size.h) / 2;
        layout.stages.push_back({size, scale});
        x += size.w + margin;
        scale *= 2;
    }
    return layout;
}

// The rectangle's part inside the clip area, filled.
void fillWithin(const Area& clip, int x, int y, int w, int h, int colour) {
    const int left = std::max(x, clip.x), top = std::max(y, clip.y);
    const int right = std::min(x + w, clip.x + clip.w), bottom = std::min(y + h, clip.y + clip.h);
    if (left < right && top < bottom) FillRect(left, top, right - left, bottom - top, colour);
}

// The stage's backgrounds as the TEST SPRITE view paints them for a sprite of the largest
// frame's size, then the frame centred on the stage, colour 0 letting the background show.
void drawStage(const Stage& stage, const SpriteImage& frame, int largestWidth, int largestHeight) {
    const Area& a = stage.area;
    FillRect(a.x, a.y, a.w, a.h, 0);
    forEachTestTile(largestWidth, largestHeight, [&](int x, int y, int colour) {
        fillWithin(a, x, y, largestWidth, largestHeight, colour);
    });
    if (!hasPixels(frame)) return;
    const int s = stage.scale;
    const int left = a.x + (a.w - frame.width * s) / 2, top = a.y + (a.h - frame.height * s) / 2;
    for (int row = 0; row < frame.height; ++row) {
        for (int column = 0; column < frame.width; ++column) {
            const int colour = frame.pixels[static_cast<std::size_t>(row * frame.width + column)];
            if (colour != 0) fillWithin(a, left + column * s, top + row * s, s, s, colour);
        }
    }
}

// Times in milliseconds of the host's clock, frames counted at the given rate a second.
std::int64_t framesBetween(std::int64_t from, std::int64_t to, int rate) {
    return (to - from) * rate / 1000;
}

void drawTitleBar(const Area& box, int rate) {
    DrawFrame(box.x + 1, box.y + 1, box.w - 2, titleHeight, pressed);
    DrawText("ANIMATION", box.x + 8, box.y + 4, textColour);
    const std::string shown = std::to_string(rate) + " FPS";
    const int width = static_cast<int>(shown.size()) * FontWidth();
    DrawText(shown, box.x + box.w - 7 - width, box.y + 4, textColour);
}

}  // namespace

void previewAnimation() {
    const std::vector<int> frames = animationFrames();
    const FrameCanvas canvas = animationCanvas();
    const int largestWidth = canvas.width, largestHeight = canvas.height;
    const Layout layout = layoutFor(largestWidth, largestHeight);
    auto drawFrame = [&](std::size_t k) {
        for (const Stage& stage : layout.stages)
            drawStage(stage, spriteTable[frames[k]], largestWidth, largestHeight);
    };

    MouseHide();
    DrawFrame(layout.box.x, layout.box.y, layout.box.w, layout.box.h, raised);
    int rate = startingFrameRate;
    drawTitleBar(layout.box, rate);
    std::size_t shown = 0;
    drawFrame(shown);
    // The frames keep to the clock: from the moment the rate was set, frame k after the one then
    // shown is due k / rate seconds later, however the polls fall. The loop looks at the clock
    // once a retrace, and its wait on the retrace is what keeps it playing without input: the
    // host wakes it at every tick.
    std::int64_t rateSetAt = ElapsedMilliseconds();
    std::size_t shownWhenRateSet = 0;
    for (;;) {
        WaitVerticalRetrace();
        const std::string key = PollKey();
        const bool buttonDown = MouseState().buttons != 0;
        const std::int64_t now = ElapsedMilliseconds();
        const auto framesSince = static_cast<std::size_t>(framesBetween(rateSetAt, now, rate));
        const std::size_t due = (shownWhenRateSet + framesSince) % frames.size();
        if (due != shown) {
            shown = due;
            drawFrame(shown);
        }
        if (key == "+" || key == "-") {
            rate = std::clamp(rate + (key == "+" ? 1 : -1), lowestFrameRate, highestFrameRate);
            drawTitleBar(layout.box, rate);
            rateSetAt = now;
            shownWhenRateSet = shown;
        } else if (!key.empty() || buttonDown) {
            break;
        }
    }
    waitForRelease();
    MouseShow();
    redrawScreen();
}
