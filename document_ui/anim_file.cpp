// Loading and saving with the programs' questions and messages. The order
// of the steps is the user's: the magic is checked before the question
// about the open animation, and the file is read after it. The open
// animation is released only once the new one is read and taken.
#include "document_ui/anim_file.h"

#include "dialogs/file_chooser.h"
#include "dialogs/message_box.h"
#include "document/anim_format.h"
#include "document/anim_model.h"
#include "gui/screen.h"
#include "gui/window.h"
#include "platform/dos.h"
#include "platform/machine.h"

void ReportAnimError(Window* owner, const std::string& text) {
    if (ScreenOpen) {
        MessageBox(owner, text, "_Continue", "");
    } else {
        std::string out = "Anim replayer error: ";
        for (char c : text) {
            if (c == '\n') {
                pc::TextWriteLine(out);
                out.clear();
            } else {
                out += c;
            }
        }
        pc::TextWriteLine(out);
    }
}

void CheckFaceLinks(const FaceEntry* table, int faceCount) {
    if (FaceLinksMixedUp(table, faceCount) && ScreenOpen) {
        MessageBox(Gui != nullptr ? Gui->topWindow : nullptr,
                   "WARNING:\nParent/Child relations are mixed up!", "_Continue", "");
    }
}

void LoadAnimation(Window* owner, const std::string& fileName, bool& done, bool& changed, const LoadCheck& accept) {
    AnimFileReader reader;
    AnimFileError error = OpenAnimFile(fileName, reader);
    if (error != AnimFileError::None) {
        ReportAnimError(owner, AnimFileMessage(error));
        return;
    }
    if (AnimLoaded && !MessageBox(owner, "Sure?\nAll changes will be lost!", "_Yes", "_No")) {
        CloseAnimFile(reader);
        return;
    }

    // The new animation is read beside the open one, which stays until the
    // new one is taken; only when both would not fit at once does the open
    // one make room first.
    LoadedAnimation anim;
    error = ReadAnimHeader(reader, anim);
    if (error == AnimFileError::None && !LoadFitsInMemory(anim.header)) FreeAnimation();
    if (error == AnimFileError::None) error = ReadAnimData(reader, anim);
    if (error != AnimFileError::None) {
        // With the document empty, the header read before the failure
        // stays in it, as after any release.
        if (!AnimLoaded && anim.headerRead) Header = anim.header;
        ReportAnimError(owner, AnimFileMessage(error));
        return;
    }
    // The warning comes as the file is read, before the program's own say.
    CheckFaceLinks(anim.faces, anim.header.FaceCount);
    if (accept && !accept(anim)) {
        FreeLoadedAnimation(anim);
        return;
    }
    FreeAnimation();
    AdoptAnimation(anim);
    done = true;
    changed = true;
}

void SaveAnimation(Window* owner, const std::string& fileName) {
    // Any entry of that name counts, readable or not, file or directory.
    // A lookup that fails otherwise than by finding nothing cannot tell
    // whether the save would replace a file unasked: it is a failed save.
    uint8_t attr = 0;
    const int query = pc::DosGetFileAttr(fileName, attr);
    if (query != 0 && query != pc::kDosFileNotFound && query != pc::kDosPathNotFound) {
        MessageBox(owner, AnimFileMessage(AnimFileError::SaveFailed), "_Continue", "");
        return;
    }
    if (query == 0 && !MessageBox(owner, "File allready exists!\nShould I overwrite it?", "_Yes", "Oh _no")) {
        return;
    }
    // A failed save leaves the old file and the document as they were: the
    // user can still save elsewhere.
    const AnimFileError error = WriteAnimFile(fileName);
    if (error != AnimFileError::None) MessageBox(owner, AnimFileMessage(error), "_Continue", "");
}

void OpenAnimation(Window* owner, bool& done, bool& changed, const LoadCheck& accept) {
    FileMask = "*.ANI";
    const std::string name = ChooseFile("Pick an anim-file");
    if (!name.empty()) LoadAnimation(owner, name, done, changed, accept);
}

void SaveAnimationAs(Window* owner) {
    if (!AnimLoaded) return;
    FileMask = "*.ANI";
    const std::string answer = ChooseFile("Save file as");
    if (answer.empty()) return;
    std::string dir, name, ext;
    pc::DosSplitPath(answer, dir, name, ext);
    if (name.size() > 8) name.resize(8);
    if (name.empty()) name = "UNTITLED";
    SaveAnimation(owner, dir + name + ".ANI");
}
