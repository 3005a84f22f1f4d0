// The window backend's picture: the emulated screen, built whole at an
// emulated retrace and shown 4:3 in the window, every emulated pixel the
// same size and crisp (first enlarged by whole pixels, then smoothly to
// the final rectangle); full screen on Alt+Enter and the F12 screenshot.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "platform/dos.h"
#include "platform/machine.h"
#include "platform/png.h"
#include "platform/vga.h"
#include "platform/window_backend.h"

namespace pc::detail {

bool WindowBackend::PictureChanged() const {
    return window_ != nullptr && (dirty_ || DisplayGeneration() != shownGeneration_);
}

void WindowBackend::PresentIfRetracePassed() {
    int64_t frame = pc::Now() / kRefreshClocks;
    if (frame == lastFrame_) return;
    lastFrame_ = frame;
    if (PictureChanged()) Present();
}

// The renderer draws through OpenGL, and that OpenGL is one of Mesa's
// software rasterisers.
bool WindowBackend::SoftwareGl() const {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer_, &info) != 0 || info.name == nullptr) return false;
    if (std::string(info.name).rfind("opengl", 0) != 0 || SDL_GL_GetCurrentContext() == nullptr) return false;
    using GetString = const unsigned char* (*)(unsigned int);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    constexpr unsigned int kGlRenderer = 0x1F01;
    const unsigned char* name = getString != nullptr ? getString(kGlRenderer) : nullptr;
    if (name == nullptr) return false;
    std::string renderer(reinterpret_cast<const char*>(name));
    for (const char* soft : {"llvmpipe", "softpipe", "Software Rasterizer", "swrast"}) {
        if (renderer.find(soft) != std::string::npos) return true;
    }
    return false;
}

void WindowBackend::OutputSize(int& w, int& h) const {
    w = h = 0;
    if (renderer_ != nullptr) {
        SDL_GetRendererOutputSize(renderer_, &w, &h);
    } else {
        SDL_GetWindowSizeInPixels(window_, &w, &h);
    }
}

// Output pixels per window coordinate (above 1 on high-density screens).
float WindowBackend::OutputScale() const {
    int ww = 0, wh = 0, ow = 0, oh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    OutputSize(ow, oh);
    return ww > 0 && ow > 0 ? static_cast<float>(ow) / static_cast<float>(ww) : 1.0f;
}

// The 4:3 picture, centred in the window's drawable area (in output
// pixels), black bars on the sides that are left over.
SDL_Rect WindowBackend::PictureRect() const {
    int ow = 0, oh = 0;
    OutputSize(ow, oh);
    SDL_Rect r;
    if (ow * 3 >= oh * 4) {
        r.h = oh;
        r.w = oh * 4 / 3;
    } else {
        r.w = ow;
        r.h = ow * 3 / 4;
    }
    r.x = (ow - r.w) / 2;
    r.y = (oh - r.h) / 2;
    return r;
}

void WindowBackend::DropTextures() {
    if (screenTexture_ != nullptr) SDL_DestroyTexture(screenTexture_);
    if (scaledTexture_ != nullptr) SDL_DestroyTexture(scaledTexture_);
    if (staging_ != nullptr) SDL_FreeSurface(staging_);
    screenTexture_ = scaledTexture_ = nullptr;
    staging_ = nullptr;
    shownSurface_ = nullptr;
    screenW_ = screenH_ = scaledW_ = scaledH_ = 0;
    shownPicture_.clear();
}

// Builds the whole picture at this moment and shows it.
void WindowBackend::Present() {
    if (window_ == nullptr) return;
    uint64_t generation = DisplayGeneration();
    int w = ScreenWidth();
    int h = ScreenHeight();
    std::vector<uint32_t>& rgb = picture_;
    ScreenRGBInto(rgb, true);
    if (w <= 0 || h <= 0 || rgb.size() < static_cast<size_t>(w) * static_cast<size_t>(h)) return;
    // Drawing into a page that is not on display changes nothing that
    // shows; the window keeps what it has unless it needs repainting.
    if (!dirty_ && w == screenW_ && h == screenH_ && rgb == shownPicture_) {
        shownGeneration_ = generation;
        return;
    }
    SDL_Rect target = PictureRect();
    bool drawn = false;
    if (renderer_ != nullptr) {
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        drawn = DrawScaledByRenderer(rgb, w, h, target);
        if (drawn) SDL_RenderPresent(renderer_);
    } else {
        drawn = DrawOnWindowSurface(rgb, w, h, target);
    }
    if (!drawn) return;
    windowTouched_ = true;
    shownGeneration_ = generation;
    std::swap(shownPicture_, picture_);
    dirty_ = false;
}

// Both steps of the enlargement by the renderer: whole pixels into a
// texture, that texture smoothly into the rectangle.
bool WindowBackend::DrawScaledByRenderer(const std::vector<uint32_t>& rgb, int w, int h, const SDL_Rect& target) {
    if (screenTexture_ == nullptr || w != screenW_ || h != screenH_) {
        if (screenTexture_ != nullptr) SDL_DestroyTexture(screenTexture_);
        screenTexture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, w, h);
        if (screenTexture_ == nullptr) return false;
        SDL_SetTextureScaleMode(screenTexture_, SDL_ScaleModeNearest);
        SDL_SetTextureBlendMode(screenTexture_, SDL_BLENDMODE_NONE);
        screenW_ = w;
        screenH_ = h;
    }
    SDL_UpdateTexture(screenTexture_, nullptr, rgb.data(), w * 4);

    SDL_RendererInfo info;
    SDL_GetRendererInfo(renderer_, &info);
    int maxW = info.max_texture_width > 0 ? info.max_texture_width : 4096;
    int maxH = info.max_texture_height > 0 ? info.max_texture_height : 4096;
    int fx = std::clamp((target.w + w - 1) / w, 1, std::max(1, maxW / w));
    int fy = std::clamp((target.h + h - 1) / h, 1, std::max(1, maxH / h));
    if (scaledTexture_ == nullptr || w * fx != scaledW_ || h * fy != scaledH_) {
        if (scaledTexture_ != nullptr) SDL_DestroyTexture(scaledTexture_);
        scaledTexture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_TARGET, w * fx, h * fy);
        scaledW_ = w * fx;
        scaledH_ = h * fy;
        if (scaledTexture_ != nullptr) {
            SDL_SetTextureScaleMode(scaledTexture_, SDL_ScaleModeLinear);
            SDL_SetTextureBlendMode(scaledTexture_, SDL_BLENDMODE_NONE);
        }
    }

    if (scaledTexture_ != nullptr && SDL_SetRenderTarget(renderer_, scaledTexture_) == 0) {
        SDL_RenderCopy(renderer_, screenTexture_, nullptr, nullptr);
        SDL_SetRenderTarget(renderer_, nullptr);
        SDL_RenderClear(renderer_);
        SDL_RenderCopy(renderer_, scaledTexture_, nullptr, &target);
    } else {
        // No render targets: plain nearest scaling still shows it all.
        SDL_SetRenderTarget(renderer_, nullptr);
        SDL_RenderClear(renderer_);
        SDL_RenderCopy(renderer_, screenTexture_, nullptr, &target);
    }
    return true;
}

// Without a graphics card the picture is built on the processor at its
// final size, straight in the window's image where that has our pixel
// form, and only the rows that changed since the last picture are built
// and sent to the window system (a pointer move is a few rows, a page flip
// of playback most of them).
bool WindowBackend::DrawOnWindowSurface(const std::vector<uint32_t>& rgb, int w, int h, const SDL_Rect& target) {
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (surface == nullptr) return false;
    // A new image (the window was resized), another rectangle or another
    // screen size: everything is drawn anew, the bars included.
    bool whole = dirty_ || surface != shownSurface_ || w != screenW_ || h != screenH_ || target.x != shownRect_.x ||
                 target.y != shownRect_.y || target.w != shownRect_.w || target.h != shownRect_.h;
    shownSurface_ = nullptr;
    screenW_ = w;
    screenH_ = h;
    if (whole) SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    updateRects_.clear();
    // Minimised, or the image not yet at the window's new size: bars
    // alone, and everything anew once the picture fits again.
    const bool fits = target.w > 0 && target.h > 0 && target.x >= 0 && target.y >= 0 &&
                      target.x + target.w <= surface->w && target.y + target.h <= surface->h;
    if (fits) {
        const bool direct = surface->format->format == SDL_PIXELFORMAT_RGB888;
        if (!direct && (staging_ == nullptr || staging_->w != target.w || staging_->h != target.h)) {
            if (staging_ != nullptr) SDL_FreeSurface(staging_);
            staging_ = SDL_CreateRGBSurfaceWithFormat(0, target.w, target.h, 32, SDL_PIXELFORMAT_RGB888);
            if (staging_ == nullptr) return false;
            whole = true;
        }
        SDL_Surface* into = direct ? surface : staging_;
        if (SDL_MUSTLOCK(into) && SDL_LockSurface(into) != 0) return false;
        auto* pixels = static_cast<uint8_t*>(into->pixels);
        if (direct) {
            pixels += static_cast<size_t>(target.y) * static_cast<size_t>(into->pitch) + static_cast<size_t>(target.x) * 4;
        }
        const auto& bands = scaler_.Scale(rgb.data(), w, h, reinterpret_cast<uint32_t*>(pixels), target.w, target.h,
                                          static_cast<size_t>(into->pitch), whole);
        if (SDL_MUSTLOCK(into)) SDL_UnlockSurface(into);
        for (const PictureScaler::Band& band : bands) {
            SDL_Rect part{target.x, target.y + band.first, target.w, band.count};
            if (!direct) {
                SDL_Rect from{0, band.first, target.w, band.count};
                SDL_BlitSurface(staging_, &from, surface, &part);
            }
            updateRects_.push_back(part);
        }
    }
    if (whole) {
        updateRects_.assign(1, SDL_Rect{0, 0, surface->w, surface->h});
    }
    if (!updateRects_.empty() &&
        SDL_UpdateWindowSurfaceRects(window_, updateRects_.data(), static_cast<int>(updateRects_.size())) != 0) {
        return false;
    }
    if (fits) shownSurface_ = surface;
    shownRect_ = target;
    return true;
}

void WindowBackend::ToggleFullScreen() {
    if (window_ == nullptr) return;
    bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    windowTouched_ = true;
    dirty_ = true;
}

// F12: the emulated screen, exact pixels without the mouse cursor, as
// SHOTnnnn.PNG in the program's current directory under a new number.
void WindowBackend::SaveScreenshot() {
    std::string dir = DosGetCurrentDir(0);
    if (dir.empty()) return;
    std::string dosDir = dir.back() == '\\' ? dir : dir + "\\";
    std::string hostDir = DosToHostPath(dir);
    if (hostDir.empty()) return;
    if (hostDir.back() != '/') hostDir += '/';
    for (int n = 1; n <= 9999; ++n) {
        char name[16];
        std::snprintf(name, sizeof name, "SHOT%04d.PNG", n);
        // Names are compared as the program sees them: without case.
        if (DosFileExists(dosDir + name)) continue;
        std::string host = hostDir + name;
        if (access(host.c_str(), F_OK) == 0) continue;
        if (!WritePng(host, ScreenWidth(), ScreenHeight(), ScreenRGB(false))) {
            std::fprintf(stderr, "could not write the screenshot %s\n", host.c_str());
        }
        return;
    }
}

}  // namespace pc::detail
