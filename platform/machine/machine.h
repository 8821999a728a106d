#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/values/rgb6.h"

// The state of the emulated PC, one global instance. Every platform primitive reads and writes
// this and nothing else; the hosts fill in its input side and show its screen side. Values keep
// the precision of the hardware they stand for: 6-bit colour components, palette indices, set-1
// scan codes, BIOS shift bits.

inline constexpr int screenWidth = 320;
inline constexpr int screenHeight = 200;
inline constexpr int textColumns = 80;
inline constexpr int textRows = 25;
inline constexpr int graphicsTextColumns = 40;  // 8 × 8 cells over the graphics screen
inline constexpr int keyBufferSize = 15;
inline constexpr int maxOpenFiles = 255;  // file numbers 1 to 255

enum class DisplayMode { text, graphics };

// A key as the BIOS keeps it: its character, or character 0 and the scan code for keys that
// have none (the cursor keys, the function keys).
struct BufferedKey {
    std::uint8_t character = 0;
    std::uint8_t scanCode = 0;
};

// The BIOS keyboard buffer: a ring that holds 15 keys and drops keys typed while it is full.
class KeyBuffer {
  public:
    bool empty() const { return count_ == 0; }
    int size() const { return count_; }
    // Returns false when the buffer was full and the key was dropped.
    bool push(BufferedKey key);
    const BufferedKey& front() const { return keys_[head_]; }
    BufferedKey pop();
    void clear() { head_ = count_ = 0; }

  private:
    std::array<BufferedKey, keyBufferSize> keys_{};
    int head_ = 0;
    int count_ = 0;
};

struct TextCursor {
    int row = 1;     // 1-based
    int column = 1;  // 1-based
    bool shown = false;
};

struct MouseDevice {
    bool installed = true;
    int x = 0;             // 0 to 319
    int y = 0;             // 0 to 199
    int buttons = 0;       // bit 0 left, bit 1 right, bit 2 middle
    int hideCounter = -1;  // the pointer shows while this is 0; never above 0
};

struct FontSpec {
    int width = 0;
    int height = 0;
    const std::uint8_t* glyphs = nullptr;  // referred to, not copied
};

struct OpenFile {
    int descriptor = -1;
    std::string path;  // as resolved on the file system
};

// A text screen of blanks, as the display shows it after power-on and after every mode switch.
constexpr std::array<std::uint8_t, textColumns * textRows> blankTextScreen() {
    std::array<std::uint8_t, textColumns * textRows> cells{};
    cells.fill(' ');
    return cells;
}

struct Machine {
    DisplayMode mode = DisplayMode::text;
    std::array<std::uint8_t, screenWidth * screenHeight> framebuffer{};
    std::array<Rgb6, 256> colourRegisters{};
    std::array<std::uint8_t, textColumns* textRows> textScreen = blankTextScreen();  // codes
    TextCursor cursor;
    KeyBuffer keys;
    std::uint8_t lastScanCode = 0;
    std::uint8_t shiftBits = 0;  // bit 0 right Shift, bit 1 left Shift, bit 2 Ctrl, bit 3 Alt
    MouseDevice mouse;
    FontSpec font;
    std::array<OpenFile, maxOpenFiles + 1> files{};  // index 0 unused

    // Grows with every change a host may need to show: framebuffer, text screen, colour
    // registers, display mode, pointer visibility and text cursor. Hosts compare it with the
    // value they last presented and look for what changed only when it moved.
    std::uint64_t screenChanges = 0;

    // Grows with every read of the clock (ElapsedMilliseconds): a program that reads it computes
    // something from the time, so a host that lets it sleep while a key or a button is held must
    // still wake it as often as the retrace comes.
    std::uint64_t clockReads = 0;

    // The time (see ElapsedMilliseconds) by which the program wants to run again although
    // nothing happens, or -1. Hosts that sleep wake for it and then set it back to -1.
    std::int64_t wakeAt = -1;
};

extern Machine machine;

// Marks the visible state changed (see Machine::screenChanges).
inline void NoteScreenChange() {
    ++machine.screenChanges;
}

// The count of visible changes so far: a program that compares it with an earlier reading knows
// whether anything on the screen, and so anything the user did, may have changed in between.
inline std::uint64_t ScreenChangeCount() {
    return machine.screenChanges;
}

// Puts the machine back to its power-on state: text mode, blank screens, empty keyboard buffer,
// a mouse driver present, no font. Files left open are closed.
void ResetMachine();
