// The browser backend's life: the page's display opened when the graphics
// library starts and closed with it (the page then shows the text screen),
// the program's end told to the page, and drive C: written back to the
// browser's storage after every change of its files. The rest of the
// backend is in the files web_backend.h lists.
#include "platform/web_backend.h"

#include <emscripten.h>

#include <cstdio>

#include "platform/dos.h"
#include "platform/internal.h"
#include "platform/machine.h"
#include "platform/vga.h"
#include "platform/window.h"

namespace pc {
namespace detail {

namespace {

EM_JS(void, WebDisplayOpen, (int open), { Module.page.displayOpen(open != 0); });
EM_JS(void, WebWriteDriveBack, (), { Module.page.writeDriveBack(); });
EM_JS(void, WebFlip, (double time), { Module.page.flip(time); });

// Every page flip (a new display start taken at a retrace), in machine
// time, for the page's measure of the playback's pace.
void OnFlip(int64_t time, uint16_t, void*) { WebFlip(static_cast<double>(time)); }

}  // namespace

bool WebBackend::OpenDisplay(std::string&) {
    if (!handlersInstalled_) {
        InstallHandlers();
        handlersInstalled_ = true;
    }
    displayOpen_ = true;
    dirty_ = true;
    WebDisplayOpen(1);
    return true;
}

void WebBackend::CloseDisplay() {
    displayOpen_ = false;
    WebDisplayOpen(0);
}

[[noreturn]] void WebBackend::Halt(int code) {
    std::fflush(nullptr);
    WriteDriveBack();
    CloseDisplay();
    // The page hears of the end as of a program that returned from main.
    emscripten_force_exit(code);
    __builtin_unreachable();
}

void WebBackend::WriteDriveBack() {
    const uint64_t changes = DosDriveChanges();
    if (changes == driveChangesSeen_) return;
    driveChangesSeen_ = changes;
    WebWriteDriveBack();
}

WebBackend& TheWebBackend() {
    static WebBackend backend;
    return backend;
}

}  // namespace detail

// In the browser the page is the window: the programs' start-up picks this
// backend with the same call as on the desktop. Drive C: is the directory
// the page keeps in the browser's storage, mounted at /c before the
// program started.
void BootWindow() {
    detail::WebBackend& backend = detail::TheWebBackend();
    detail::DosSetRoot("/c");
    detail::ResetMachine();
    detail::SetBackend(&backend);
    SetFlipObserver(&detail::OnFlip, nullptr);
    backend.Start();
}

}  // namespace pc

// For the page: the host directory of the machine's current directory,
// where files opened from the computer go.
extern "C" EMSCRIPTEN_KEEPALIVE const char* WebCurrentDirectory() {
    static std::string dir;
    dir = pc::DosToHostPath(pc::DosGetCurrentDir(0));
    return dir.c_str();
}
