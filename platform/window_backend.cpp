// The window backend's life: the window opened when the graphics library
// starts (or a reason why there can be none), closed with it, and the
// program ended with the window gone first. The rest of the backend is in
// the files window_backend.h lists.
#include "platform/window_backend.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "platform/internal.h"
#include "platform/window.h"

namespace pc {
namespace detail {

namespace {

// Window sizes offered, largest first; all 4:3.
struct Size {
    int w, h;
};
constexpr Size kWindowSizes[] = {{1280, 960}, {960, 720}, {640, 480}};
// Room left for the window manager's frame when picking a size.
constexpr int kFrameAllowance = 40;

// Name of the running program, for the window title.
std::string ProgramName() {
    char buffer[4096];
    ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0) return "pc";
    std::string path(buffer, static_cast<size_t>(n));
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

bool WindowBackend::OpenDisplay(std::string& reason) {
    if (window_ != nullptr) return true;
    if (!SDL_WasInit(SDL_INIT_VIDEO)) {
        // Ctrl+C in the terminal ends the process as usual; only the
        // window's close button becomes a key.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
        SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
        if (SDL_Init(SDL_INIT_VIDEO) != 0) {
            reason = SDL_GetError();
            return false;
        }
        // Without a display SDL falls back to drivers that show nothing;
        // a program nobody can see would wait for input for ever. (They
        // stay available when asked for by name.)
        const char* driver = SDL_GetCurrentVideoDriver();
        const char* asked = SDL_getenv("SDL_VIDEODRIVER");
        std::string name = driver != nullptr ? driver : "";
        if ((name == "offscreen" || name == "dummy") && (asked == nullptr || name != asked)) {
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            reason = "no display to open a window on (only SDL's " + name + " video driver is available)";
            return false;
        }
    }
    Size size = kWindowSizes[std::size(kWindowSizes) - 1];
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0) {
        for (const Size& s : kWindowSizes) {
            if (s.w <= usable.w && s.h + kFrameAllowance <= usable.h) {
                size = s;
                break;
            }
        }
    }
    window_ = SDL_CreateWindow(ProgramName().c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.w, size.h,
                               SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (window_ == nullptr) {
        reason = SDL_GetError();
        return false;
    }
    SDL_SetWindowMinimumSize(window_, 320, 240);
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_TARGETTEXTURE);
    SDL_RendererInfo info;
    bool software = renderer_ == nullptr ||
                    (SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0);
    if (software || (SoftwareGl() && SDL_GetHint(SDL_HINT_RENDER_DRIVER) == nullptr)) {
        // No graphics card to draw with (an X server without one, a
        // remote display): OpenGL drawn by the processor costs several
        // times what writing the finished picture straight into the
        // window's shared memory image does, and a software renderer
        // would copy each picture into that image once more. SDL would
        // back the window's image with OpenGL again unless told not to.
        if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
        renderer_ = nullptr;
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        if (SDL_GetWindowSurface(window_) == nullptr) {
            reason = SDL_GetError();
            SDL_DestroyWindow(window_);
            window_ = nullptr;
            return false;
        }
    }
    SDL_StartTextInput();
    cursorHidden_ = false;
    SDL_ShowCursor(SDL_ENABLE);
    dirty_ = true;
    windowTouched_ = true;
    UpdateShiftFlags(SDL_GetModState());
    return true;
}

void WindowBackend::CloseDisplay() { DestroyWindow(); }

[[noreturn]] void WindowBackend::Halt(int code) {
    std::cout.flush();
    std::fflush(nullptr);
    DestroyWindow();
    SDL_Quit();
    std::exit(code);
}

void WindowBackend::DestroyWindow() {
    if (window_ == nullptr) return;
    DropTextures();
    SDL_StopTextInput();
    if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
    SDL_DestroyWindow(window_);
    renderer_ = nullptr;
    window_ = nullptr;
    warpPending_ = false;
    buttonsHeld_ = 0;
}

namespace {

WindowBackend& TheWindow() {
    static WindowBackend backend;
    return backend;
}

}  // namespace

}  // namespace detail

void BootWindow() {
    detail::WindowBackend& backend = detail::TheWindow();
    detail::ResetMachine();
    detail::SetBackend(&backend);
    backend.Start();
}

}  // namespace pc
