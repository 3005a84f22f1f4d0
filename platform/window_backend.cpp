// The window backend: the emulated PC in real time, its picture in a
// resizable SDL window at the 4:3 shape of a monitor, the host keyboard
// and mouse as its input devices.
//
// Machine time follows the host's monotonic clock. It only moves inside
// Idle, Poll and the waits, as the machine core expects; the picture is
// built and shown at an emulated retrace, never in between, so a program
// that flips pages or draws during the retrace is shown as it would be on
// the real screen.
#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "platform/backend.h"
#include "platform/dos.h"
#include "platform/internal.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "platform/picture_scale.h"
#include "platform/png.h"
#include "platform/vga.h"
#include "platform/window.h"
#include "platform/window_wait.h"

namespace pc {
namespace {

using HostClock = std::chrono::steady_clock;

// Mouse coordinates are pixels of the editing screen, whatever mode shows.
constexpr int kPointerWidth = 640;
constexpr int kPointerHeight = 350;

// A program that polls this often without idling is waiting in a loop of
// its own (a held button, say); it is slowed down so as not to burn a core.
constexpr int kBusyPollLimit = 500;
// Polls closer together than this count as spinning.
constexpr auto kSpinGap = std::chrono::microseconds(100);
constexpr auto kPumpInterval = std::chrono::milliseconds(1);
// How long an idle program sleeps when no timer interrupt is awaited.
constexpr int64_t kLongIdle = kClockHz / 2;

// Window sizes offered, largest first; all 4:3.
struct Size {
    int w, h;
};
constexpr Size kWindowSizes[] = {{1280, 960}, {960, 720}, {640, 480}};
// Room left for the window manager's frame when picking a size.
constexpr int kFrameAllowance = 40;

// PC scan codes of the printable ASCII characters on a US keyboard, for the
// second byte of a typed character (0 where there is no such key).
uint8_t AsciiScan(uint32_t ch) {
    static const char* const rows[] = {
        "1234567890-=", "qwertyuiop[]", "asdfghjkl;'`", "\\zxcvbnm,./",
        "!@#$%^&*()_+", "QWERTYUIOP{}", "ASDFGHJKL:\"~", "|ZXCVBNM<>?",
    };
    static const uint8_t firstScan[] = {2, 16, 30, 43, 2, 16, 30, 43};
    if (ch == ' ') return 57;
    for (int r = 0; r < 8; ++r) {
        const char* row = rows[r];
        for (int i = 0; row[i] != 0; ++i) {
            if (static_cast<unsigned char>(row[i]) == ch) return static_cast<uint8_t>(firstScan[r] + i);
        }
    }
    return 0;
}

// Scan code of a letter key (for Ctrl and Alt combinations).
uint8_t LetterScan(char lower) {
    return AsciiScan(static_cast<uint32_t>(lower));
}

// Name of the running program, for the window title.
std::string ProgramName() {
    char buffer[4096];
    ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0) return "pc";
    std::string path(buffer, static_cast<size_t>(n));
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Next code point of a UTF-8 string; invalid bytes come out as 0xFFFD.
uint32_t NextCodePoint(const char*& p) {
    auto byte = [](const char* q) { return static_cast<unsigned char>(*q); };
    uint32_t c = byte(p++);
    if (c < 0x80) return c;
    int more = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : -1;
    if (more < 0) return 0xFFFD;
    c &= 0x3Fu >> more;
    for (int i = 0; i < more; ++i) {
        if ((byte(p) & 0xC0) != 0x80) return 0xFFFD;
        c = (c << 6) | (byte(p++) & 0x3F);
    }
    return c;
}

class WindowBackend final : public detail::Backend {
public:
    void Start() {
        originHost_ = HostClock::now();
        originMachine_ = pc::Now();
        lastPump_ = originHost_;
        lastPollEnd_ = originHost_;
    }

    void Idle(const char* what) override {
        Catch();
        if (PictureChanged()) {
            // Show the picture as it stands at the coming retrace.
            int64_t retrace = (pc::Now() / kRefreshClocks + 1) * kRefreshClocks;
            SleepUntil(retrace);
            Catch();
            Present();
        }
        // Until an event arrives, or the next timer interrupt is due where
        // the program may be waiting for it: its own handler runs, or a
        // mouse button is held (a toolkit repeats arrow buttons every few
        // BIOS ticks). Otherwise ticks that pass while asleep are counted
        // on waking, and waking for each would only cost time.
        int64_t deadline = detail::NextTimerDue();
        if (!detail::TimerHooked() && buttonsHeld_ == 0) {
            deadline = std::max(deadline, pc::Now() + kLongIdle);
        }
        // What the backend did itself (presenting, warping the pointer) may
        // have brought events in; collect them before sleeping.
        bool arrived = false;
        if (window_ != nullptr && (windowTouched_ || SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT))) {
            Catch();
            arrived = PumpEvents();
        }
        bool ready = false;
        while (!arrived) {
            int64_t left = deadline - HostNow();
            if (left <= 0) break;
            // Round up: waking early would only mean another round.
            int ms = static_cast<int>(std::min<int64_t>((left * 1000 + kClockHz - 1) / kClockHz, 1000));
            if (window_ != nullptr) {
                if (detail::WaitForWindowEvents(window_, ms)) {
                    ready = true;
                    break;
                }
            } else {
                std::this_thread::sleep_for(std::chrono::milliseconds(ms));
            }
        }
        Catch();
        if (ready) {
            PumpEvents();
        } else if (!arrived) {
            // Nothing came in while waiting: as good as a look.
            lastPump_ = HostClock::now();
        }
        PresentIfRetracePassed();
        busyPolls_ = 0;
        lastPollEnd_ = HostClock::now();
    }

    void Poll() override {
        auto start = HostClock::now();
        if (++busyPolls_ > kBusyPollLimit && start - lastPollEnd_ < kSpinGap) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            start = HostClock::now();
        }
        Catch();
        if (start - lastPump_ >= kPumpInterval) PumpEvents();
        PresentIfRetracePassed();
        lastPollEnd_ = HostClock::now();
    }

    // Retrace waits and the like: sleep, then move the machine to exactly
    // that time. The host wakes a little late, later than a retrace lasts
    // (76 clocks, 64 microseconds): catching up with the host clock here
    // would miss every retrace. The next Idle or Poll catches up.
    void WaitUntil(int64_t time) override {
        SleepUntil(time);
        detail::AdvanceTo(time);
        if (HostClock::now() - lastPump_ >= kPumpInterval) PumpEvents();
        PresentIfRetracePassed();
    }

    bool OpenDisplay(std::string& reason) override {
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
        window_ = SDL_CreateWindow(ProgramName().c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   size.w, size.h, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (window_ == nullptr) {
            reason = SDL_GetError();
            return false;
        }
        SDL_SetWindowMinimumSize(window_, 320, 240);
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_TARGETTEXTURE);
        if (renderer_ != nullptr && SoftwareGl() && SDL_GetHint(SDL_HINT_RENDER_DRIVER) == nullptr) {
            // OpenGL drawn by the processor (an X server without a graphics
            // card, a remote display) costs several times what SDL's own
            // software renderer does when that writes straight into the
            // window's shared memory image. SDL would back the window's
            // image with OpenGL again unless told not to.
            SDL_DestroyRenderer(renderer_);
            SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
            renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
            if (renderer_ == nullptr) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_TARGETTEXTURE);
        }
        if (renderer_ == nullptr) {
            reason = SDL_GetError();
            SDL_DestroyWindow(window_);
            window_ = nullptr;
            return false;
        }
        SDL_RendererInfo info;
        softwareRenderer_ = SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
        SDL_StartTextInput();
        cursorHidden_ = false;
        SDL_ShowCursor(SDL_ENABLE);
        dirty_ = true;
        windowTouched_ = true;
        UpdateShiftFlags();
        return true;
    }

    void CloseDisplay() override {
        DestroyWindow();
    }

    void PointerSet(int16_t x, int16_t y) override {
        // Move the host pointer only while it is over our window: it is the
        // user's, and elsewhere it is busy with other programs.
        if (window_ == nullptr || SDL_GetMouseFocus() != window_) return;
        // Movements made before the program set the pointer are out of
        // date; the one the warp itself produces carries no news.
        SDL_PumpEvents();
        SDL_FlushEvent(SDL_MOUSEMOTION);
        SDL_Rect r = PictureRect();
        if (r.w <= 0 || r.h <= 0) return;
        float scale = OutputScale();
        int wx = static_cast<int>((r.x + (x + 0.5) * r.w / kPointerWidth) / scale);
        int wy = static_cast<int>((r.y + (y + 0.5) * r.h / kPointerHeight) / scale);
        SDL_WarpMouseInWindow(window_, wx, wy);
        windowTouched_ = true;
        warpPending_ = true;
        warpX_ = wx;
        warpY_ = wy;
    }

    [[noreturn]] void Halt(int code) override {
        std::cout.flush();
        std::fflush(nullptr);
        DestroyWindow();
        SDL_Quit();
        std::exit(code);
    }

private:
    // ---- time ----------------------------------------------------------

    int64_t HostNow() const {
        auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(HostClock::now() - originHost_).count();
        int64_t seconds = ns / 1000000000;
        int64_t rest = ns % 1000000000;
        return originMachine_ + seconds * kClockHz + rest * kClockHz / 1000000000;
    }

    HostClock::time_point HostTimeOf(int64_t time) const {
        int64_t clocks = std::max<int64_t>(time - originMachine_, 0);
        int64_t seconds = clocks / kClockHz;
        int64_t rest = clocks % kClockHz;
        int64_t ns = seconds * 1000000000 + (rest * 1000000000 + kClockHz - 1) / kClockHz;
        return originHost_ + std::chrono::nanoseconds(ns);
    }

    void SleepUntil(int64_t time) {
        std::this_thread::sleep_until(HostTimeOf(time));
    }

    // The machine catches up with the host clock.
    void Catch() {
        detail::AdvanceTo(HostNow());
    }

    // ---- picture -------------------------------------------------------

    bool PictureChanged() const {
        return window_ != nullptr && (dirty_ || DisplayGeneration() != shownGeneration_);
    }

    void PresentIfRetracePassed() {
        int64_t frame = pc::Now() / kRefreshClocks;
        if (frame == lastFrame_) return;
        lastFrame_ = frame;
        if (PictureChanged()) Present();
    }

    // The renderer draws through OpenGL, and that OpenGL is one of Mesa's
    // software rasterisers.
    bool SoftwareGl() const {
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

    float OutputScale() const {
        int ww = 0, wh = 0, ow = 0, oh = 0;
        SDL_GetWindowSize(window_, &ww, &wh);
        SDL_GetRendererOutputSize(renderer_, &ow, &oh);
        return ww > 0 && ow > 0 ? static_cast<float>(ow) / static_cast<float>(ww) : 1.0f;
    }

    // The 4:3 picture, centred in the window's drawable area (in output
    // pixels), black bars on the sides that are left over.
    SDL_Rect PictureRect() const {
        int ow = 0, oh = 0;
        SDL_GetRendererOutputSize(renderer_, &ow, &oh);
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

    void DropTextures() {
        if (screenTexture_ != nullptr) SDL_DestroyTexture(screenTexture_);
        if (scaledTexture_ != nullptr) SDL_DestroyTexture(scaledTexture_);
        if (finalTexture_ != nullptr) SDL_DestroyTexture(finalTexture_);
        screenTexture_ = scaledTexture_ = finalTexture_ = nullptr;
        screenW_ = screenH_ = scaledW_ = scaledH_ = finalW_ = finalH_ = 0;
        shownPicture_.clear();
    }

    // Builds the whole picture at this moment and shows it. The emulated
    // screen is first enlarged by whole pixels (sharp), then smoothly to
    // the final rectangle, so pixel edges stay crisp and every emulated
    // pixel comes out the same size at any window size.
    void Present() {
        if (window_ == nullptr) return;
        uint64_t generation = DisplayGeneration();
        int w = ScreenWidth();
        int h = ScreenHeight();
        std::vector<uint32_t> rgb = ScreenRGB(true);
        if (w <= 0 || h <= 0 || rgb.size() < static_cast<size_t>(w) * static_cast<size_t>(h)) return;
        // Drawing into a page that is not on display changes nothing that
        // shows; the window keeps what it has unless it needs repainting.
        if (!dirty_ && w == screenW_ && h == screenH_ && rgb == shownPicture_) {
            shownGeneration_ = generation;
            return;
        }
        SDL_Rect target = PictureRect();
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        bool drawn = softwareRenderer_ ? DrawScaledByHand(rgb, w, h, target) : DrawScaledByRenderer(rgb, w, h, target);
        if (!drawn) return;
        SDL_RenderPresent(renderer_);
        windowTouched_ = true;
        shownGeneration_ = generation;
        shownPicture_ = std::move(rgb);
        dirty_ = false;
    }

    // Both steps of the enlargement by the renderer: whole pixels into a
    // texture, that texture smoothly into the rectangle.
    bool DrawScaledByRenderer(const std::vector<uint32_t>& rgb, int w, int h, const SDL_Rect& target) {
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

    // SDL's software renderer enlarges by general means, slowly; the same
    // picture is built on the processor at its final size instead.
    bool DrawScaledByHand(const std::vector<uint32_t>& rgb, int w, int h, const SDL_Rect& target) {
        screenW_ = w;
        screenH_ = h;
        if (target.w <= 0 || target.h <= 0) {
            // Minimised: nothing to show until the window comes back.
            SDL_RenderClear(renderer_);
            return true;
        }
        if (finalTexture_ == nullptr || target.w != finalW_ || target.h != finalH_) {
            if (finalTexture_ != nullptr) SDL_DestroyTexture(finalTexture_);
            finalTexture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                              target.w, target.h);
            if (finalTexture_ == nullptr) return false;
            SDL_SetTextureBlendMode(finalTexture_, SDL_BLENDMODE_NONE);
            finalW_ = target.w;
            finalH_ = target.h;
        }
        void* pixels = nullptr;
        int pitch = 0;
        if (SDL_LockTexture(finalTexture_, nullptr, &pixels, &pitch) != 0) return false;
        scaler_.Scale(rgb.data(), w, h, static_cast<uint32_t*>(pixels), target.w, target.h, static_cast<size_t>(pitch));
        SDL_UnlockTexture(finalTexture_);
        // Black bars only where the picture leaves room for them.
        int ow = 0, oh = 0;
        SDL_GetRendererOutputSize(renderer_, &ow, &oh);
        if (target.w != ow || target.h != oh) SDL_RenderClear(renderer_);
        SDL_RenderCopy(renderer_, finalTexture_, nullptr, &target);
        return true;
    }

    void DestroyWindow() {
        if (window_ == nullptr) return;
        DropTextures();
        SDL_StopTextInput();
        SDL_DestroyRenderer(renderer_);
        SDL_DestroyWindow(window_);
        renderer_ = nullptr;
        window_ = nullptr;
        warpPending_ = false;
        buttonsHeld_ = 0;
    }

    // ---- input ---------------------------------------------------------

    // Collects and handles what the window system has sent; true when
    // there was anything.
    bool PumpEvents() {
        lastPump_ = HostClock::now();
        windowTouched_ = false;
        if (window_ == nullptr) return false;
        // One look at the connection, then what it brought.
        SDL_PumpEvents();
        SDL_Event event;
        bool any = false;
        while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
            HandleEvent(event);
            any = true;
        }
        return any;
    }

    void HandleEvent(const SDL_Event& e) {
        switch (e.type) {
        case SDL_QUIT:
            // The close button: the programs end on Esc.
            detail::InjectKey(27, 1);
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
            case SDL_WINDOWEVENT_EXPOSED:
            case SDL_WINDOWEVENT_SHOWN:
            case SDL_WINDOWEVENT_RESIZED:
            case SDL_WINDOWEVENT_SIZE_CHANGED:
            case SDL_WINDOWEVENT_RESTORED:
            case SDL_WINDOWEVENT_MAXIMIZED:
                dirty_ = true;
                break;
            case SDL_WINDOWEVENT_FOCUS_GAINED:
            case SDL_WINDOWEVENT_FOCUS_LOST:
                UpdateShiftFlags();
                break;
            default:
                break;
            }
            break;
        case SDL_RENDER_TARGETS_RESET:
        case SDL_RENDER_DEVICE_RESET:
            DropTextures();
            dirty_ = true;
            break;
        case SDL_KEYDOWN:
            KeyDown(e.key.keysym, e.key.repeat != 0);
            UpdateShiftFlags();
            break;
        case SDL_KEYUP:
            UpdateShiftFlags();
            break;
        case SDL_TEXTINPUT:
            TextInput(e.text.text);
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.windowID != SDL_GetWindowID(window_)) break;
            if (warpPending_) {
                warpPending_ = false;
                if (e.motion.x == warpX_ && e.motion.y == warpY_) break;
            }
            Pointer(e.motion.x, e.motion.y);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.windowID != SDL_GetWindowID(window_)) break;
            int button = e.button.button == SDL_BUTTON_LEFT ? 0 : e.button.button == SDL_BUTTON_RIGHT ? 1 : -1;
            if (button < 0) break;
            if (!warpPending_) Pointer(e.button.x, e.button.y);
            bool down = e.type == SDL_MOUSEBUTTONDOWN;
            buttonsHeld_ = down ? (buttonsHeld_ | (1u << button)) : (buttonsHeld_ & ~(1u << button));
            detail::InjectButton(button, down);
            break;
        }
        default:
            break;
        }
    }

    // Host window position to the emulated pointer, through the picture's
    // rectangle; the host cursor is hidden over the picture, where the
    // emulated one takes its place.
    void Pointer(int wx, int wy) {
        if (window_ == nullptr) return;
        SDL_Rect r = PictureRect();
        if (r.w <= 0 || r.h <= 0) return;  // minimised
        float scale = OutputScale();
        float ox = static_cast<float>(wx) * scale;
        float oy = static_cast<float>(wy) * scale;
        bool inside = ox >= r.x && ox < r.x + r.w && oy >= r.y && oy < r.y + r.h;
        if (inside != cursorHidden_) {
            SDL_ShowCursor(inside ? SDL_DISABLE : SDL_ENABLE);
            cursorHidden_ = inside;
        }
        int x = static_cast<int>((ox - r.x) * kPointerWidth / r.w);
        int y = static_cast<int>((oy - r.y) * kPointerHeight / r.h);
        if (ox < r.x) x = 0;
        if (oy < r.y) y = 0;
        x = std::clamp(x, 0, kPointerWidth - 1);
        y = std::clamp(y, 0, kPointerHeight - 1);
        detail::InjectPointer(static_cast<int16_t>(x), static_cast<int16_t>(y));
    }

    void UpdateShiftFlags() {
        SDL_Keymod mod = SDL_GetModState();
        uint8_t flags = 0;
        if (mod & KMOD_RSHIFT) flags |= kShiftRight;
        if (mod & KMOD_LSHIFT) flags |= kShiftLeft;
        if (mod & KMOD_CTRL) flags |= kShiftCtrl;
        if (mod & KMOD_ALT) flags |= kShiftAlt;
        if (mod & KMOD_SCROLL) flags |= kShiftScrollLock;
        if (mod & KMOD_NUM) flags |= kShiftNumLock;
        if (mod & KMOD_CAPS) flags |= kShiftCapsLock;
        if (insertMode_) flags |= kShiftInsert;
        if (flags != shiftFlags_) {
            shiftFlags_ = flags;
            detail::InjectShiftFlags(flags);
        }
    }

    void Extended(uint8_t scan) {
        detail::InjectKey(0, scan);
    }

    // Keys that type no text; printable characters arrive as text input,
    // so that they follow the host's keyboard layout.
    void KeyDown(const SDL_Keysym& key, bool repeat) {
        SDL_Keymod mod = static_cast<SDL_Keymod>(key.mod);
        bool shift = (mod & KMOD_SHIFT) != 0;
        bool ctrl = (mod & KMOD_CTRL) != 0;
        bool alt = (mod & KMOD_ALT) != 0;
        bool numLock = (mod & KMOD_NUM) != 0;
        suppressText_ = false;

        SDL_Scancode sc = key.scancode;
        bool enter = sc == SDL_SCANCODE_RETURN || sc == SDL_SCANCODE_KP_ENTER;
        if (enter && alt) {
            if (!repeat) ToggleFullScreen();
            suppressText_ = true;
            return;
        }
        if (sc == SDL_SCANCODE_F12) {
            if (!repeat) SaveScreenshot();
            return;
        }
        if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F10) {
            int n = sc - SDL_SCANCODE_F1;
            int base = alt ? kScanAltF1 : ctrl ? kScanCtrlF1 : shift ? kScanShiftF1 : kScanF1;
            Extended(static_cast<uint8_t>(base + n));
            return;
        }
        if (sc == SDL_SCANCODE_F11) {
            Extended(alt ? 139 : ctrl ? 137 : shift ? 135 : kScanF11);
            return;
        }

        // The navigation block, and the keypad while Num Lock is off.
        struct Nav {
            SDL_Scancode key, pad;
            uint8_t scan, ctrlScan;
        };
        static const Nav nav[] = {
            {SDL_SCANCODE_UP, SDL_SCANCODE_KP_8, kScanUp, kScanUp},
            {SDL_SCANCODE_DOWN, SDL_SCANCODE_KP_2, kScanDown, kScanDown},
            {SDL_SCANCODE_LEFT, SDL_SCANCODE_KP_4, kScanLeft, kScanCtrlLeft},
            {SDL_SCANCODE_RIGHT, SDL_SCANCODE_KP_6, kScanRight, kScanCtrlRight},
            {SDL_SCANCODE_HOME, SDL_SCANCODE_KP_7, kScanHome, kScanCtrlHome},
            {SDL_SCANCODE_END, SDL_SCANCODE_KP_1, kScanEnd, kScanCtrlEnd},
            {SDL_SCANCODE_PAGEUP, SDL_SCANCODE_KP_9, kScanPageUp, kScanCtrlPageUp},
            {SDL_SCANCODE_PAGEDOWN, SDL_SCANCODE_KP_3, kScanPageDown, kScanCtrlPageDown},
            {SDL_SCANCODE_INSERT, SDL_SCANCODE_KP_0, kScanInsert, kScanInsert},
            {SDL_SCANCODE_DELETE, SDL_SCANCODE_KP_PERIOD, kScanDelete, kScanDelete},
        };
        for (const Nav& n : nav) {
            if (sc == n.key || (sc == n.pad && !numLock)) {
                if (n.scan == kScanInsert && !repeat) insertMode_ = !insertMode_;
                Extended(ctrl ? n.ctrlScan : n.scan);
                return;
            }
        }

        switch (sc) {
        case SDL_SCANCODE_RETURN:
        case SDL_SCANCODE_KP_ENTER:
            detail::InjectKey(ctrl ? 10 : 13, 28);
            return;
        case SDL_SCANCODE_ESCAPE:
            detail::InjectKey(27, 1);
            return;
        case SDL_SCANCODE_BACKSPACE:
            detail::InjectKey(ctrl ? 127 : 8, 14);
            return;
        case SDL_SCANCODE_TAB:
            if (shift) {
                Extended(15);
            } else {
                detail::InjectKey(9, 15);
            }
            return;
        default:
            break;
        }

        // Ctrl+letter types the control character; left Alt+letter or digit
        // the extended code of the key. (Right Alt is left alone: on many
        // layouts it types characters.)
        SDL_Keycode sym = key.sym;
        // A layout without Latin letters still has the keys.
        if (sym > 127 && sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) sym = 'a' + (sc - SDL_SCANCODE_A);
        if (sym > 127 && sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_0) sym = sc == SDL_SCANCODE_0 ? '0' : '1' + (sc - SDL_SCANCODE_1);
        bool leftAlt = (mod & KMOD_LALT) != 0;
        if (sym >= 'a' && sym <= 'z') {
            if (ctrl && !alt) {
                detail::InjectKey(static_cast<uint8_t>(sym - 'a' + 1), LetterScan(static_cast<char>(sym)));
                suppressText_ = true;
            } else if (leftAlt && !ctrl) {
                Extended(LetterScan(static_cast<char>(sym)));
                suppressText_ = true;
            }
            return;
        }
        if (sym >= '0' && sym <= '9' && leftAlt && !ctrl) {
            Extended(static_cast<uint8_t>(sym == '0' ? 129 : 120 + (sym - '1')));
            suppressText_ = true;
        }
    }

    // Printable text as single bytes: Latin-1 where the character has one,
    // dropped otherwise.
    void TextInput(const char* text) {
        if (suppressText_) {
            suppressText_ = false;
            return;
        }
        const char* p = text;
        while (*p != 0) {
            uint32_t c = NextCodePoint(p);
            if (c < 32 || c == 127 || (c >= 0x80 && c < 0xA0) || c > 0xFF) continue;
            detail::InjectKey(static_cast<uint8_t>(c), AsciiScan(c));
        }
    }

    void ToggleFullScreen() {
        if (window_ == nullptr) return;
        bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
        SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
        windowTouched_ = true;
        dirty_ = true;
    }

    // F12: the emulated screen, exact pixels without the mouse cursor, as
    // SHOTnnnn.PNG in the program's current directory under a new number.
    void SaveScreenshot() {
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

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* screenTexture_ = nullptr;
    SDL_Texture* scaledTexture_ = nullptr;
    int screenW_ = 0, screenH_ = 0, scaledW_ = 0, scaledH_ = 0;
    // The software renderer's path: the picture at its final size, and
    // what it is made from.
    bool softwareRenderer_ = false;
    SDL_Texture* finalTexture_ = nullptr;
    int finalW_ = 0, finalH_ = 0;
    detail::PictureScaler scaler_;
    uint64_t shownGeneration_ = 0;
    // The picture last presented (0xRRGGBB, screenW_ x screenH_).
    std::vector<uint32_t> shownPicture_;
    bool dirty_ = true;
    int64_t lastFrame_ = -1;

    HostClock::time_point originHost_;
    int64_t originMachine_ = 0;
    HostClock::time_point lastPump_;
    HostClock::time_point lastPollEnd_;
    int busyPolls_ = 0;

    // The backend itself talked to the window system since events were
    // last collected.
    bool windowTouched_ = true;
    bool cursorHidden_ = false;
    unsigned buttonsHeld_ = 0;
    bool warpPending_ = false;
    int warpX_ = 0, warpY_ = 0;
    bool suppressText_ = false;
    bool insertMode_ = false;
    uint8_t shiftFlags_ = 0xFF;
};

WindowBackend& TheWindow() {
    static WindowBackend backend;
    return backend;
}

}  // namespace

void BootWindow() {
    WindowBackend& backend = TheWindow();
    detail::ResetMachine();
    detail::SetBackend(&backend);
    backend.Start();
}

}  // namespace pc
