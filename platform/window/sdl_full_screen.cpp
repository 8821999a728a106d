#include "platform/window/sdl_full_screen.h"

// SDL's window-manager header brings Xlib along where SDL has X11.
#if defined(PIXMINT_X11) && defined(SDL_VIDEO_DRIVER_X11)
#define PIXMINT_FULL_SCREEN_ON_X11
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#endif

namespace {

#ifdef PIXMINT_FULL_SCREEN_ON_X11
// Whether a window manager runs that offers the EWMH full-screen state.
bool windowManagerDoesFullScreen(Display* display) {
    const Window root = DefaultRootWindow(display);
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    const Atom supported = XInternAtom(display, "_NET_SUPPORTED", False);
    const Atom fullScreen = XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False);
    const auto property = [&](Atom name, Atom type, auto&& use) {
        Atom actualType = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(display, root, name, 0, 1024, False, type, &actualType, &format,
                               &count, &after, &data) != Success) {
            return false;
        }
        const bool found = data != nullptr && format == 32 && use(data, count);
        if (data != nullptr) XFree(data);
        return found;
    };
    const bool managed =
        property(check, XA_WINDOW, [](unsigned char*, unsigned long count) { return count == 1; });
    return managed && property(supported, XA_ATOM, [&](unsigned char* data, unsigned long count) {
               const auto* atoms = reinterpret_cast<const long*>(data);
               for (unsigned long i = 0; i < count; ++i) {
                   if (static_cast<Atom>(atoms[i]) == fullScreen) return true;
               }
               return false;
           });
}
#endif

}  // namespace

#ifdef PIXMINT_FULL_SCREEN_ON_X11
namespace {

struct X11Window {
    Display* display;
    Window window;
};

std::optional<X11Window> x11WindowOf(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) {
        return std::nullopt;
    }
    return X11Window{info.info.x11.display, info.info.x11.window};
}

// The window's top-left corner on the display.
SDL_Point placeOnDisplay(const X11Window& x) {
    SDL_Point place{};
    Window child = 0;
    XTranslateCoordinates(x.display, x.window, DefaultRootWindow(x.display), 0, 0, &place.x,
                          &place.y, &child);
    return place;
}

// How far right and down of the place a move asks for the window lands. A window manager that
// puts a frame around the window (twm) puts the frame's inside corner where the window asked to
// be, so the window itself lands below the frame's title bar; with none it lands there exactly.
SDL_Point frameOffset(const X11Window& x) {
    Window top = x.window;
    for (;;) {
        Window root = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        if (XQueryTree(x.display, top, &root, &parent, &children, &count) == 0) break;
        if (children != nullptr) XFree(children);
        if (parent == root || parent == 0) break;
        top = parent;
    }
    if (top == x.window) return {0, 0};
    const SDL_Point place = placeOnDisplay(x);
    XWindowAttributes frame{};
    XGetWindowAttributes(x.display, top, &frame);
    return {place.x - (frame.x + frame.border_width), place.y - (frame.y + frame.border_width)};
}

}  // namespace
#endif

bool SdlFullScreen::fillDisplayItself() {
#ifdef PIXMINT_FULL_SCREEN_ON_X11
    if (const auto x = x11WindowOf(window_)) return !windowManagerDoesFullScreen(x->display);
#endif
    return false;
}

// Where no window manager does full screen, the window is moved and sized to cover the display
// itself, its frame (if any) pushed off the display's edges, and later asked back to the very
// place it asked for then, so that it comes back where it was however its frame is made. Its
// frame is not taken away: a manager that honoured that would change the frame under the offset
// measured before, and neither twm nor the bare X server does.
void SdlFullScreen::toggle() {
#ifdef PIXMINT_FULL_SCREEN_ON_X11
    const auto x = x11WindowOf(window_);
    if (windowed_ && x) {
        XMoveResizeWindow(x->display, x->window, windowed_->x, windowed_->y,
                          static_cast<unsigned>(windowed_->w), static_cast<unsigned>(windowed_->h));
        XFlush(x->display);
        windowed_.reset();
        return;
    }
    if (x && fillDisplayItself()) {
        SDL_Rect display{};
        if (SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window_), &display) != 0) return;
        const SDL_Point offset = frameOffset(*x);
        const SDL_Point place = placeOnDisplay(*x);
        SDL_Rect now{place.x - offset.x, place.y - offset.y, 0, 0};
        SDL_GetWindowSize(window_, &now.w, &now.h);
        windowed_ = now;
        XMoveResizeWindow(x->display, x->window, display.x - offset.x, display.y - offset.y,
                          static_cast<unsigned>(display.w), static_cast<unsigned>(display.h));
        XRaiseWindow(x->display, x->window);
        XFlush(x->display);
        return;
    }
#endif
    const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}
