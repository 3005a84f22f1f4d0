// The browser backend's picture: the emulated screen, built whole at an
// emulated retrace and handed to the page, which shows it in its canvas
// 4:3, every emulated pixel the same size and crisp (enlarged by whole
// pixels, then smoothly to the canvas's size on the page); full screen on
// Alt+Enter, and on F12 the picture offered as a PNG file to download
// (there is no libpng here: the browser makes the PNG).
#include <emscripten.h>

#include "platform/machine.h"
#include "platform/vga.h"
#include "platform/web_backend.h"

namespace pc::detail {

namespace {

// rgba: w x h pixels, 4 bytes each in the order the page's ImageData takes.
EM_JS(void, WebShowPicture, (const uint32_t* rgba, int w, int h), { Module.page.show(rgba, w, h); });
EM_JS(void, WebToggleFullScreen, (), { Module.page.toggleFullScreen(); });
EM_JS(void, WebOfferPicture, (const uint32_t* rgba, int w, int h), { Module.page.offerPng(rgba, w, h); });

// 0xRRGGBB to the bytes R, G, B, 255 (a little-endian word 0xFFBBGGRR).
void ToRgba(std::vector<uint32_t>& pixels) {
    for (uint32_t& p : pixels) p = 0xFF000000u | (p & 0xFF00u) | ((p >> 16) & 0xFFu) | ((p & 0xFFu) << 16);
}

}  // namespace

bool WebBackend::PictureChanged() const {
    return displayOpen_ && (dirty_ || DisplayGeneration() != shownGeneration_);
}

void WebBackend::PresentIfRetracePassed() {
    int64_t frame = pc::Now() / kRefreshClocks;
    if (frame == lastFrame_) return;
    lastFrame_ = frame;
    if (PictureChanged()) Present();
}

// The picture as it stands, with the mouse pointer, into the canvas.
void WebBackend::Present() {
    if (!displayOpen_) return;
    shownGeneration_ = DisplayGeneration();
    ScreenRGBInto(picture_, true);
    const int w = ScreenWidth();
    const int h = ScreenHeight();
    if (w <= 0 || h <= 0 || picture_.size() < static_cast<size_t>(w) * static_cast<size_t>(h)) return;
    // Drawing into a page that is not on display changes nothing that
    // shows (playback draws at every retrace, flips at every step): the
    // canvas keeps what it has.
    if (!dirty_ && w == shownW_ && h == shownH_ && picture_ == shownPicture_) return;
    std::swap(shownPicture_, picture_);
    shownW_ = w;
    shownH_ = h;
    // The page takes the bytes R, G, B, 255 of each pixel.
    rgba_.resize(shownPicture_.size());
    for (size_t i = 0; i < rgba_.size(); ++i) {
        const uint32_t p = shownPicture_[i];
        rgba_[i] = 0xFF000000u | (p & 0xFF00u) | ((p >> 16) & 0xFFu) | ((p & 0xFFu) << 16);
    }
    WebShowPicture(rgba_.data(), w, h);
    dirty_ = false;
}

void WebBackend::ToggleFullScreen() { WebToggleFullScreen(); }

// F12: the emulated screen, exact pixels without the mouse pointer, as the
// window's screenshots are.
void WebBackend::SaveScreenshot() {
    std::vector<uint32_t> shot = ScreenRGB(false);
    if (shot.empty()) return;
    ToRgba(shot);
    WebOfferPicture(shot.data(), ScreenWidth(), ScreenHeight());
}

}  // namespace pc::detail
