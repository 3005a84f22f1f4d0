// The headless machine's picture dumps as PNG files (through libpng, so
// only where libpng is: not in the browser build).
#include <filesystem>

#include "platform/headless.h"
#include "platform/png.h"
#include "platform/vga.h"

namespace pc {

bool SaveScreenPng(const std::string& hostPath, bool withCursor) {
    std::error_code ignored;
    std::filesystem::path parent = std::filesystem::path(hostPath).parent_path();
    if (!parent.empty()) std::filesystem::create_directories(parent, ignored);
    return WritePng(hostPath, ScreenWidth(), ScreenHeight(), ScreenRGB(withCursor));
}

}  // namespace pc
