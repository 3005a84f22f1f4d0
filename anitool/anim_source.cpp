/*
 * Starts a headless machine, loads an animation file into its global document and puts what the
 * programs would say about it into plain text. StartToolMachine comes first and LoadSource second;
 * LinkWarning and PlexaAccepts then judge the Header and FaceTable that the load has left.
 */
#include "anitool/anim_source.h"

#include <filesystem>

#include "builder/object_tree.h"
#include "document/anim_format.h"
#include "document/anim_model.h"
#include "gui/screen.h"
#include "platform/headless.h"
#include "replay/playback.h"

namespace {
void (*g_machineHook)() = nullptr;
}  // namespace

void StartToolMachine() {
    pc::StartHeadless();
    InitDocument();
    InitScreenModule();
    InitReplayModule();
    if (g_machineHook != nullptr) g_machineHook();
}

void SetToolMachineHook(void (*hook)()) { g_machineHook = hook; }

std::string HostPathToDos(const std::string& hostPath) {
    // Works on the text of the path alone: "." and ".." are resolved without following symbolic
    // links.
    const std::string full = std::filesystem::absolute(hostPath).lexically_normal().string();
    std::string dos = "C:";
    for (char c : full) dos += c == '/' ? '\\' : c;
    return dos;
}

std::string OneLine(const std::string& message) {
    std::string line = message;
    for (char& c : line)
        if (c == '\n') c = ' ';
    return line;
}

bool LoadSource(const std::string& hostPath, std::string& reason) {
    AnimFileRead read = ReadAnimFile(HostPathToDos(hostPath));
    if (read.error != AnimFileError::None) {
        reason = OneLine(AnimFileMessage(read.error));
        return false;
    }
    // Reached only after a read without error, so a failed one adopts nothing.
    AdoptAnimation(read.anim);
    return true;
}

std::string LinkWarning() {
    if (!FaceLinksMixedUp(FaceTable, Header.FaceCount)) return "";
    return "WARNING: Parent/Child relations are mixed up!";
}

bool PlexaAccepts(std::string& reason) {
    switch (BuilderRefuses(Header.FrameCount, FaceTable, Header.FaceCount)) {
    case BuilderRefusal::None:
        reason.clear();
        return true;
    case BuilderRefusal::NotOneFrame:
        reason = "more than one frame";
        return false;
    case BuilderRefusal::NotOneTree:
        reason = "its objects and faces do not form one tree";
        return false;
    }
    return false;
}

std::string NameUtf8(const ShortName& name) {
    const std::string bytes = NameText(name);
    std::string text;
    for (char ch : bytes) {
        // A plain char may be signed, which would make bytes from 0x80 up negative and spoil the
        // comparisons.
        const uint8_t c = static_cast<uint8_t>(ch);
        if (c < 32 || c == 127 || (c >= 0x80 && c < 0xA0)) {
            text += '?';
        } else if (c < 0x80) {
            text += static_cast<char>(c);
        } else {
            // Latin-1 from 0xA0 up takes two UTF-8 bytes: 0xE9 becomes 0xC3 0xA9.
            text += static_cast<char>(0xC0 | (c >> 6));
            text += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return text;
}
