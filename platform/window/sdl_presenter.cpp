/*
 * Two ways of bringing a canvas of 32-bit pixels to an SDL window. MakeSdlPresenter tries the
 * window's own surface first and turns to a renderer with a texture when there is none. In both,
 * attach() fixes the canvas and remembers its size, present() sends rectangles of that canvas to
 * the screen, and stale() compares the remembered size with the window's present one. So attach()
 * has to run before the first present(), and again once stale() is true; the canvas handed out
 * before is then no longer valid. Failures to get something to draw into end in FailWithSdlReason.
 */
#include "platform/window/sdl_presenter.h"

#include <stdexcept>
#include <string>

namespace {

constexpr std::uint32_t opaqueAlpha = 0xFF000000;

// Amask is 0 for a format without alpha, such as XRGB8888, so the layout then has no alpha bits to
// set.
PixelLayout layoutOf(const SDL_PixelFormat& format) {
    return {format.Rshift, format.Gshift, format.Bshift, format.Amask};
}

// The window's surface. Where its pixels are not 32-bit, the renderer draws into a surface of
// its own, which is converted into the window's on the way out.
class SurfacePresenter final : public SdlPresenter {
  public:
    explicit SurfacePresenter(SDL_Window* window) : window_(window) {}
    ~SurfacePresenter() override { freeCanvas(); }
    SurfacePresenter(const SurfacePresenter&) = delete;
    SurfacePresenter& operator=(const SurfacePresenter&) = delete;

    // False when the window has no surface.
    bool open() {
        surface_ = SDL_GetWindowSurface(window_);
        return surface_ != nullptr;
    }

    // SDL replaces the window's surface when the window changes size, so the pointer is fetched
    // anew here and not kept from open().
    WindowCanvas attach() override {
        surface_ = SDL_GetWindowSurface(window_);
        if (surface_ == nullptr) FailWithSdlReason("cannot draw into the window");
        freeCanvas();
        width_ = surface_->w;
        height_ = surface_->h;
        SDL_Surface* canvas = surface_;
        // A 16-bit window surface has 2 bytes per pixel and gets a canvas of its own; a 32-bit one
        // is drawn into directly, in whatever channel order it has.
        if (surface_->format->BytesPerPixel != 4) {
            ownCanvas_ = SDL_CreateRGBSurfaceWithFormat(0, surface_->w, surface_->h, 32,
                                                        SDL_PIXELFORMAT_XRGB8888);
            if (ownCanvas_ == nullptr) FailWithSdlReason("cannot draw into the window");
            canvas = ownCanvas_;
        }
        // SDL counts the pitch in bytes, the canvas in pixels: 2560 bytes are 640 pixels. It can
        // exceed the width where rows are padded.
        return {static_cast<std::uint32_t*>(canvas->pixels), canvas->pitch / 4, canvas->w,
                canvas->h, layoutOf(*canvas->format)};
    }

    void present(const std::vector<WindowRect>& changed, bool whole) override {
        rects_.clear();
        if (whole) {
            rects_.push_back({0, 0, surface_->w, surface_->h});
        } else {
            for (const WindowRect& rect : changed) {
                rects_.push_back({rect.x, rect.y, rect.width, rect.height});
            }
        }
        if (ownCanvas_ != nullptr) {
            // The loop takes a copy of each rectangle because SDL_BlitSurface writes the clipped
            // destination back into it; rects_ stays as it was for the update below.
            for (SDL_Rect rect : rects_) SDL_BlitSurface(ownCanvas_, &rect, surface_, &rect);
        }
        SDL_UpdateWindowSurfaceRects(window_, rects_.data(), static_cast<int>(rects_.size()));
    }

    bool stale() override {
        SDL_Surface* now = SDL_GetWindowSurface(window_);
        // The pointer alone does not settle it, as a new surface may lie at the old one's address.
        // The size is compared with the remembered numbers, since surface_ may already be freed by
        // the call above.
        return now != surface_ || (now != nullptr && (now->w != width_ || now->h != height_));
    }

    const char* name() const override { return "window surface"; }

  private:
    void freeCanvas() {
        if (ownCanvas_ != nullptr) SDL_FreeSurface(ownCanvas_);
        ownCanvas_ = nullptr;
    }

    SDL_Window* window_;
    SDL_Surface* surface_ = nullptr;
    int width_ = 0, height_ = 0;  // of the surface when it was attached
    SDL_Surface* ownCanvas_ = nullptr;
    std::vector<SDL_Rect> rects_;
};

// An SDL renderer that shows a streaming texture as large as the window, pixel for pixel: the
// frame renderer has scaled and letterboxed the picture already. Only the changed rectangles are
// uploaded; the renderer copies the whole texture to its back buffer for every frame.
class TexturePresenter final : public SdlPresenter {
  public:
    explicit TexturePresenter(SDL_Window* window) {
        renderer_ = SDL_CreateRenderer(window, -1, 0);
        if (renderer_ == nullptr) FailWithSdlReason("cannot draw into the window");
        SDL_RendererInfo info{};
        if (SDL_GetRendererInfo(renderer_, &info) == 0 && info.name != nullptr) {
            name_ = std::string("renderer ") + info.name;
        }
    }
    ~TexturePresenter() override {
        if (texture_ != nullptr) SDL_DestroyTexture(texture_);
        SDL_DestroyRenderer(renderer_);
    }
    TexturePresenter(const TexturePresenter&) = delete;
    TexturePresenter& operator=(const TexturePresenter&) = delete;

    WindowCanvas attach() override {
        int width = 0, height = 0;
        if (SDL_GetRendererOutputSize(renderer_, &width, &height) != 0) {
            FailWithSdlReason("cannot draw into the window");
        }
        if (texture_ != nullptr) SDL_DestroyTexture(texture_);
        texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                     SDL_TEXTUREACCESS_STREAMING, width, height);
        if (texture_ == nullptr) FailWithSdlReason("cannot draw into the window");
        width_ = width;
        height_ = height;
        // The pixels live here in ordinary memory, rows without padding, so the canvas pitch
        // equals its width. The assignment may move them, which ends the use of an earlier canvas.
        pixels_.assign(static_cast<std::size_t>(width) * height, 0);
        return {pixels_.data(), width, width, height, {16, 8, 0, opaqueAlpha}};
    }

    void present(const std::vector<WindowRect>& changed, bool whole) override {
        const int pitch = width_ * 4;
        if (whole) {
            SDL_UpdateTexture(texture_, nullptr, pixels_.data(), pitch);
        } else {
            for (const WindowRect& rect : changed) {
                const SDL_Rect area{rect.x, rect.y, rect.width, rect.height};
                // The source pointer is the rectangle's first pixel while the pitch stays that of
                // a whole row: at x 10, y 2 in a canvas 640 wide it starts at pixel 2 * 640 + 10 =
                // 1290.
                SDL_UpdateTexture(
                    texture_, &area,
                    pixels_.data() + static_cast<std::size_t>(rect.y) * width_ + rect.x, pitch);
            }
        }
        // The back buffer's content is undefined after a present, so the whole texture is copied
        // even when one small rectangle changed.
        SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
        SDL_RenderPresent(renderer_);
    }

    bool stale() override {
        int width = 0, height = 0;
        // A failed size query counts as not stale, so the current canvas stays in use.
        return SDL_GetRendererOutputSize(renderer_, &width, &height) == 0 &&
               (width != width_ || height != height_);
    }

    const char* name() const override { return name_.c_str(); }

  private:
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    int width_ = 0, height_ = 0;
    std::vector<std::uint32_t> pixels_;
    std::string name_ = "renderer";
};

}  // namespace

[[noreturn]] void FailWithSdlReason(const char* what) {
    // Copied into a string at once, because SDL's text sits in a buffer that later SDL calls may
    // overwrite.
    const std::string reason = SDL_GetError();
    throw std::runtime_error(std::string("pixmint: ") + what + ": " +
                             (reason.empty() ? "SDL gave no reason" : reason));
}

std::unique_ptr<SdlPresenter> MakeSdlPresenter(SDL_Window* window) {
    auto surface = std::make_unique<SurfacePresenter>(window);
    if (surface->open()) return surface;
    // Drops the reason the surface failed, so that an error from the renderer is not reported with
    // it.
    SDL_ClearError();
    return std::make_unique<TexturePresenter>(window);
}
