// Loading and saving with the programs' questions and messages. The order
// of the steps is the user's: the magic is checked before the question
// about the open animation, which is released only after "_Yes".
#include "document_ui/anim_file.h"

#include "dialogs/file_chooser.h"
#include "dialogs/message_box.h"
#include "document/anim_format.h"
#include "document/anim_model.h"
#include "gui/screen.h"
#include "gui/window.h"
#include "platform/dos.h"
#include "platform/machine.h"

void ReportAnimError(Window* owner, const std::string& text, bool release) {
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
    // The format's calls close their file and release what they read
    // before they return, so the document is all that is left.
    if (release) FreeAnimation();
}

void CheckFaceLinks() {
    if (FaceLinksMixedUp(FaceTable, Header.FaceCount) && ScreenOpen) {
        MessageBox(Gui != nullptr ? Gui->topWindow : nullptr,
                   "WARNING:\nParent/Child relations are mixed up!", "_Continue", "");
    }
}

void LoadAnimation(Window* owner, const std::string& fileName, bool& done, bool& changed) {
    AnimFileReader reader;
    AnimFileError error = OpenAnimFile(fileName, reader);
    if (error != AnimFileError::None) {
        // Nothing has been read yet: the open animation stays.
        ReportAnimError(owner, AnimFileMessage(error), false);
        return;
    }
    if (AnimLoaded && !MessageBox(owner, "Sure?\nAll changes will be lost!", "_Yes", "_No")) {
        CloseAnimFile(reader);
        return;
    }
    FreeAnimation();

    LoadedAnimation anim;
    error = ReadAnimBody(reader, anim);
    if (error != AnimFileError::None) {
        // The header read before the failure stays, as after any release.
        if (anim.headerRead) Header = anim.header;
        ReportAnimError(owner, AnimFileMessage(error));
        return;
    }
    AdoptAnimation(anim);
    CheckFaceLinks();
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

void OpenAnimation(Window* owner, bool& done, bool& changed) {
    FileMask = "*.ANI";
    const std::string name = ChooseFile("Pick an anim-file");
    if (!name.empty()) LoadAnimation(owner, name, done, changed);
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
