// Internal to the browser backend: the emulated PC in a web page, in the
// page's time. Its picture goes into the page's canvas at the 4:3 shape of
// a monitor, the page's keyboard and mouse are its input devices, and drive
// C: is a directory kept in the browser's own storage. A program that waits
// gives the processor back to the browser (Asyncify unwinds it and the
// page's event loop runs) until input arrives or the time it waits for has
// come. One object, its work split by concern, like the window backend's:
//   web_backend.cpp  the page's display opened and closed, ending the
//                    program, writing drive C: back after a change
//   web_clock.cpp    machine time from the page's clock; idling, polling
//                    and waiting by giving the browser the processor
//   web_picture.cpp  the emulated screen shown at its retraces, full
//                    screen, F12 offering the picture as a PNG
//   web_input.cpp    the page's events to the mouse driver and keyboard
//   web_keys.cpp     page keys to BIOS keys (pure, tested natively)
// The JavaScript of the page, which these call through small functions,
// is all in web_page.js.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/backend.h"

namespace pc::detail {

// An input event of the page, kept until the machine next catches up with
// the page's clock.
struct WebInput {
    enum Kind : uint8_t { Key, Pointer, Button, Shift, Action } kind;
    int16_t a = 0, b = 0;  // key: character and scan; pointer: x, y;
                           // button: number and down; shift: the flags;
                           // action: the HostAction
};

class WebBackend final : public Backend {
public:
    // Machine time starts following the page's clock from here.
    void Start();

    void Idle(const char* what) override;
    void Poll() override;
    void WaitUntil(int64_t time) override;
    bool OpenDisplay(std::string& reason) override;
    void CloseDisplay() override;
    void PointerSet(int16_t x, int16_t y) override;
    [[noreturn]] void Halt(int code) override;

    // ---- input (web_input.cpp), from the page's event handlers, which
    // run while the program is unwound: they only queue and wake.
    void Queue(const WebInput& input);
    void SetHeld(uint8_t held) { held_ = held; }
    uint8_t Held() const { return held_; }
    bool InsertMode() const { return insertMode_; }
    void ToggleInsert() { insertMode_ = !insertMode_; }
    int ButtonsHeld() const { return buttonsHeld_; }

private:
    // ---- life (web_backend.cpp)
    void WriteDriveBack();

    // ---- time (web_clock.cpp)
    int64_t PageNow() const;
    // Gives the browser the processor until the machine time `time` or
    // until input arrives, whichever is first (`wake`: input ends it).
    void SleepUntil(int64_t time, bool wake);
    // The machine catches up with the page's clock, then takes the input
    // that came meanwhile.
    void Catch();

    // ---- picture (web_picture.cpp)
    bool PictureChanged() const;
    void PresentIfRetracePassed();
    void Present();
    void ToggleFullScreen();
    void SaveScreenshot();

    // ---- input (web_input.cpp)
    void InstallHandlers();
    void TakeInput();

    bool displayOpen_ = false;
    bool handlersInstalled_ = false;
    std::vector<WebInput> queued_;
    // The picture last shown (0xRRGGBB) and its size, the one being built,
    // and the bytes handed to the page.
    std::vector<uint32_t> shownPicture_;
    int shownW_ = 0, shownH_ = 0;
    std::vector<uint32_t> picture_;
    std::vector<uint32_t> rgba_;
    uint64_t shownGeneration_ = 0;
    bool dirty_ = true;
    int64_t lastFrame_ = -1;
    // Page time (milliseconds) and machine time at the start.
    double originPage_ = 0;
    int64_t originMachine_ = 0;
    // Page time of the last time the browser had the processor.
    double lastYield_ = 0;
    // Polls since the program last idled.
    int busyPolls_ = 0;
    uint64_t driveChangesSeen_ = 0;
    uint8_t held_ = 0;
    bool insertMode_ = false;
    int buttonsHeld_ = 0;
};

WebBackend& TheWebBackend();

}  // namespace pc::detail
