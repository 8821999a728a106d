#pragma once

#include <functional>
#include <vector>

#include "editor/core/editor.h"
#include "editor/core/grid.h"
#include "editor/core/sprite_store.h"
#include "platform/scripted/scripted_host.h"

// Script steps shared by the tests of the size, stretch, information and test view dialogs.

// The first step: sprite 1 becomes a w × h sprite with the given pixels, and the screen shows it.
inline void useSprite(ScriptedHost& host, int w, int h, std::function<int(int, int)> pixel) {
    host.then([w, h, pixel] {
        SpriteImage& sprite = spriteTable[1];
        sprite.width = static_cast<std::int16_t>(w);
        sprite.height = static_cast<std::int16_t>(h);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x)
                sprite.pixels[y * w + x] = static_cast<std::uint8_t>(pixel(x, y));
        }
        selectSprite(1);
        redrawScreen();
    });
}

// Opens the DRAW menu and clicks its entry: 3 SET SPRITE SIZE, 4 STRETCH SPRITE, 5 TEST SPRITE.
inline void chooseDrawEntry(ScriptedHost& host, int entry) {
    host.click(45, 195).click(60, 129 + 4 + (entry - 1) * 8);
}

// The pixels of sprite 1, row by row.
inline std::vector<int> spritePixels() {
    const SpriteImage& sprite = spriteTable[1];
    return {sprite.pixels.begin(), sprite.pixels.begin() + sprite.width * sprite.height};
}
