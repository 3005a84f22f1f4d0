// Internal to the window backend: the emulated PC in real time, its picture
// in a resizable SDL window at the 4:3 shape of a monitor, the host keyboard
// and mouse as its input devices. One object, its work split by concern:
//   window_backend.cpp  opening and closing the window, ending the program
//   window_clock.cpp    machine time from the host clock; idling, polling
//                       and waiting without burning a core
//   window_picture.cpp  the emulated screen shown at its retraces, full
//                       screen, F12 screenshots
//   window_input.cpp    window events to the mouse driver and keyboard
//   window_keys.cpp     host keys to BIOS keys (pure, tested alone)
#pragma once
#include <SDL.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/picture_scale.h"

namespace pc::detail {

class WindowBackend final : public Backend {
public:
    // Machine time starts following the host clock from here.
    void Start();

    void Idle(const char* what) override;
    void Poll() override;
    // Retrace waits and the like: sleep, then move the machine to exactly
    // that time.
    void WaitUntil(int64_t time) override;
    bool OpenDisplay(std::string& reason) override;
    void CloseDisplay() override;
    void PointerSet(int16_t x, int16_t y) override;
    [[noreturn]] void Halt(int code) override;

private:
    using HostClock = std::chrono::steady_clock;

    // ---- window (window_backend.cpp)
    void DestroyWindow();

    // ---- time (window_clock.cpp)
    int64_t HostNow() const;
    HostClock::time_point HostTimeOf(int64_t time) const;
    void SleepUntil(int64_t time);
    // The machine catches up with the host clock.
    void Catch();

    // ---- picture (window_picture.cpp)
    bool PictureChanged() const;
    void PresentIfRetracePassed();
    bool SoftwareGl() const;
    float OutputScale() const;
    // The drawable area in output pixels.
    void OutputSize(int& w, int& h) const;
    SDL_Rect PictureRect() const;
    void DropTextures();
    void Present();
    bool DrawScaledByRenderer(const std::vector<uint32_t>& rgb, int w, int h, const SDL_Rect& target);
    bool DrawOnWindowSurface(const std::vector<uint32_t>& rgb, int w, int h, const SDL_Rect& target);
    void ToggleFullScreen();
    void SaveScreenshot();

    // ---- input (window_input.cpp)
    bool PumpEvents();
    void HandleEvent(const SDL_Event& e);
    void KeyDown(const SDL_Keysym& key, bool repeat);
    void TextInput(const char* text);
    void Pointer(int wx, int wy);
    void UpdateShiftFlags(uint16_t mod);

    SDL_Window* window_ = nullptr;
    // None when the picture goes straight into the window's own image.
    SDL_Renderer* renderer_ = nullptr;

    // The renderer's path: the screen's own pixels, and the same enlarged
    // by whole pixels.
    SDL_Texture* screenTexture_ = nullptr;
    SDL_Texture* scaledTexture_ = nullptr;
    int screenW_ = 0, screenH_ = 0, scaledW_ = 0, scaledH_ = 0;
    // The path without a renderer: the picture enlarged on the processor
    // into the window's image (or, when that is not 0xRRGGBB in 32 bits,
    // into a surface of that form first), and the window's image it went
    // into last.
    SDL_Surface* shownSurface_ = nullptr;
    SDL_Rect shownRect_{0, 0, 0, 0};
    SDL_Surface* staging_ = nullptr;
    PictureScaler scaler_;
    std::vector<SDL_Rect> updateRects_;
    // Display generation of the picture last presented.
    uint64_t shownGeneration_ = 0;
    // The picture last presented (0xRRGGBB, screenW_ x screenH_), and the
    // one being built (kept to keep its storage).
    std::vector<uint32_t> shownPicture_;
    std::vector<uint32_t> picture_;
    // The window needs repainting whatever the picture (exposed, resized).
    bool dirty_ = true;
    // Refresh (machine time / refresh length) last looked at for a change.
    int64_t lastFrame_ = -1;

    HostClock::time_point originHost_;
    int64_t originMachine_ = 0;
    HostClock::time_point lastPump_;
    HostClock::time_point lastPollEnd_;
    // Polls since the program last idled.
    int busyPolls_ = 0;

    // The backend itself talked to the window system since events were
    // last collected.
    bool windowTouched_ = true;
    bool cursorHidden_ = false;
    // Host mouse buttons down (bit 0 left, bit 1 right).
    unsigned buttonsHeld_ = 0;
    // The pointer was warped to (warpX_, warpY_); the motion that reports
    // it carries no news.
    bool warpPending_ = false;
    int warpX_ = 0, warpY_ = 0;
    // The text of the latest key press is dropped (it was a combination).
    bool dropText_ = false;
    bool insertMode_ = false;
    // Shift flags last given to the keyboard (0xFF: none yet).
    uint8_t shiftFlags_ = 0xFF;
};

}  // namespace pc::detail
