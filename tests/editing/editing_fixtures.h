#pragma once

#include <cstdint>
#include <random>

#include <gtest/gtest.h>

#include "editor/core/editor.h"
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
