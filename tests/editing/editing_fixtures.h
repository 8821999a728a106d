#pragma once

#include <cstdint>
#include <functional>
#include <random>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "editor/core/editor.h"
#include "editor/core/grid.h"
#include "editor/core/sprite_store.h"
#include "platform/machine/graphics.h"
#include "platform/machine/machine.h"
#include "platform/scripted/scripted_host.h"
#include "tests/support/grid_cells.h"

// Small helpers shared by the tests of the editing commands.

// For tests that call the commands directly: a fresh machine in the graphics mode, the editor's
// memory as at start-up, and a scripted host for the tones the commands sound.
class EditingCallTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ResetMachine();
        resetEditorMemory();
        SetDisplayMode(DisplayMode::graphics);
        InstallHost(host);
    }
    void TearDown() override { UninstallHost(host); }

    ScriptedHost host;
};

// A w × h sprite whose whole pixel room (not only its w × h pixels) is random, so that a write
// past the sprite's own pixels shows too.
inline SpriteImage randomSprite(int w, int h, unsigned seed) {
    SpriteImage image;
    image.width = static_cast<std::int16_t>(w);
    image.height = static_cast<std::int16_t>(h);
    std::mt19937 random(seed);
    for (std::uint8_t& pixel : image.pixels) pixel = static_cast<std::uint8_t>(random());
    return image;
}

// Puts the image into slot n and makes it the current sprite.
inline void makeCurrent(const SpriteImage& image, int n = 1) {
    spriteTable[n] = image;
    selectSprite(n);
}

inline int pixelOf(const SpriteImage& image, int x, int y) {
    return image.pixels[static_cast<std::size_t>(y * image.width + x)];
}

inline void setPixelOf(SpriteImage& image, int x, int y, int colour) {
    image.pixels[static_cast<std::size_t>(y * image.width + x)] = static_cast<std::uint8_t>(colour);
}

// A script step: the sprites of a loaded file, slot n of the n-th size with its pixels from the
// pattern; sprite `current` is shown.
inline void loadedSprites(ScriptedHost& host, std::vector<std::pair<int, int>> sizes,
                          std::function<int(int n, int x, int y)> pattern, int current = 1) {
    host.then([sizes, pattern, current] {
        for (int n = 1; n <= static_cast<int>(sizes.size()); ++n) {
            SpriteImage& sprite = spriteTable[n];
            sprite.width = static_cast<std::int16_t>(sizes[n - 1].first);
            sprite.height = static_cast<std::int16_t>(sizes[n - 1].second);
            for (int y = 0; y < sprite.height; ++y) {
                for (int x = 0; x < sprite.width; ++x) setPixelOf(sprite, x, y, pattern(n, x, y));
            }
        }
        editor.spriteCount = static_cast<int>(sizes.size());
        editor.fileLoaded = true;
        selectSprite(current);
        redrawScreen();
    });
}

// Byte for byte, the whole slot.
inline bool sameImage(const SpriteImage& a, const SpriteImage& b) {
    return a.width == b.width && a.height == b.height && a.pixels == b.pixels;
}

inline int errorTones(const ScriptedHost& host) {
    int count = 0;
    for (const ScriptedHost::Sound& sound : host.tones()) count += sound.hertz == 750 ? 1 : 0;
    return count;
}

// A left click on tool-box row r (1 to 13).
inline ScriptedHost& clickToolRow(ScriptedHost& host, int row) {
    return host.click(267, (row - 1) * 14 + 6);
}

// Opens the EDIT menu and clicks its entry k: 1 PASTE, 2 COPY, 3 DELETE, 4 CLEAR CLIPBOARD.
inline ScriptedHost& chooseEditEntry(ScriptedHost& host, int k) {
    return host.click(112, 195).click(130, 159 + (k - 1) * 8);
}
