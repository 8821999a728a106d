#include "platform/web/browser_pointer.h"

#include <algorithm>

ScreenPoint BrowserPointer::moved(ScreenPoint under, ScreenPoint emulated) {
    if (together_) {
        last_ = under;
        return under;
    }
    ScreenPoint next = emulated;
    if (last_) {
        next = {std::clamp(emulated.x + under.x - last_->x, 0, screenWidth - 1),
                std::clamp(emulated.y + under.y - last_->y, 0, screenHeight - 1)};
    }
    last_ = under;
    together_ = next == under;
    return next;
}

void BrowserPointer::programMoved(ScreenPoint to) {
    // A user's pointer that is not over the page takes the emulated one wherever it comes in.
    together_ = !last_ || *last_ == to;
}

ScreenPoint BrowserPointer::reset(ScreenPoint to) {
    together_ = true;
    return last_ ? *last_ : to;
}

ScreenPoint BrowserPointer::left(ScreenPoint under) {
    last_.reset();
    together_ = true;
    return under;
}
