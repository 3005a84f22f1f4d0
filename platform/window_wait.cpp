// Kept apart from the backend because the X11 headers bring macros with
// common names (None, Bool, KeyPress ...).
#include "platform/window_wait.h"

#include <SDL_syswm.h>
#include <poll.h>

namespace pc::detail {

bool WaitForWindowEvents(SDL_Window* window, int ms) {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11 && info.info.x11.display != nullptr) {
        Display* display = info.info.x11.display;
        // Events Xlib has read already are no longer on the socket.
        if (QLength(display) > 0) return true;
        pollfd p{ConnectionNumber(display), POLLIN, 0};
        return poll(&p, 1, ms) != 0;
    }
#endif
    // Elsewhere SDL waits itself (without taking the event).
    return SDL_WaitEventTimeout(nullptr, ms) != 0;
}

}  // namespace pc::detail
