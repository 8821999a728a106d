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

bool SdlFullScreen::fillDisplayItself() {
#ifdef PIXMINT_FULL_SCREEN_ON_X11
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window_, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11) {
        return !windowManagerDoesFullScreen(info.info.x11.display);
    }
#endif
    return false;
}

void SdlFullScreen::toggle() {
    if (windowed_) {
        SDL_SetWindowBordered(window_, SDL_TRUE);
        SDL_SetWindowSize(window_, windowed_->w, windowed_->h);
        SDL_SetWindowPosition(window_, windowed_->x, windowed_->y);
        windowed_.reset();
        return;
    }
    if (fillDisplayItself()) {
        SDL_Rect now{};
        SDL_Rect display{};
        SDL_GetWindowPosition(window_, &now.x, &now.y);
        SDL_GetWindowSize(window_, &now.w, &now.h);
        if (SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window_), &display) != 0) return;
        windowed_ = now;
        SDL_SetWindowBordered(window_, SDL_FALSE);
        SDL_SetWindowPosition(window_, display.x, display.y);
        SDL_SetWindowSize(window_, display.w, display.h);
        SDL_RaiseWindow(window_);
        return;
    }
    const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}
