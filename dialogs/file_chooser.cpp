// The file chooser and its directory and drive listings.
#include "dialogs/file_chooser.h"

#include <algorithm>

#include "dialogs/list_box.h"
#include "dialogs/message_box.h"
#include "gui/control_names.h"
#include "gui/events.h"
#include "gui/screen.h"
#include "gui/window.h"
#include "platform/dos.h"

std::string LastPath;
std::string FileMask = "*.*";

void InitFileChooser() {
    LastPath.clear();
    FileMask = "*.*";
}

namespace {

constexpr size_t MaxPathText = 255;
constexpr size_t MaxDirText = 79;
constexpr int MaxEntries = 511;

// chr(17) "DIR" chr(16) " ": arrows around DIR in the screen font. 17 is
// below the space, so directories sort before the files' six spaces.
const std::string DirPrefix = std::string("\x11") + "DIR" + "\x10" + " ";
const std::string FilePrefix = "      ";

std::string WithBackslash(std::string dir) {
    if (dir.empty() || dir.back() != '\\') dir += '\\';
    return dir;
}

// The name part of an entry text: characters 7 to 18.
std::string EntryName(const std::string& entry) {
    return entry.size() > 6 ? entry.substr(6, 12) : std::string();
}

std::string CurrentDirectory() { return WithBackslash(pc::DosGetCurrentDir(0)); }

}  // namespace

void ReadDirectory(Window* window, TextList& entries, std::string& directory) {
    pc::SearchRec rec;
    int error = pc::DosFindFirst(directory + "*", pc::kAttrDirectory, rec);
    bool triedCurrent = false;
    while (error != 0) {
        MessageBox(window, "Cannot find directory!", "_Continue", "");
        // Not even the current directory can be searched (an empty root,
        // a removed directory): going on would ask for ever, so the
        // listing stays empty.
        if (triedCurrent) {
            FreeTexts(entries);
            return;
        }
        if (!directory.empty()) directory.pop_back();
        while (!directory.empty() && directory.back() != '\\') directory.pop_back();
        if (directory.size() <= 1) {
            directory = CurrentDirectory();
            triedCurrent = true;
        }
        directory = pc::DosExpandPath(directory).substr(0, MaxDirText);
        error = pc::DosFindFirst(directory + "*", pc::kAttrDirectory, rec);
    }

    FreeTexts(entries);
    int count = 1;
    while (error == 0 && count <= MaxEntries) {
        InsertSorted(entries, DirPrefix + rec.name);
        ++count;
        error = pc::DosFindNext(rec);
    }
    error = pc::DosFindFirst(directory + FileMask, pc::kAttrArchive, rec);
    while (error == 0 && count <= MaxEntries) {
        InsertSorted(entries, FilePrefix + rec.name);
        ++count;
        error = pc::DosFindNext(rec);
    }
}

void ReadDrives(TextList& drives) {
    const std::string saved = pc::DosGetCurrentDir(0);
    const uint16_t equipment = pc::BiosEquipmentWord();
    if (equipment & 0x01) {
        InsertSorted(drives, " A:");
        if (equipment & 0xC0) InsertSorted(drives, " B:");
    }
    pc::IoResult();
    for (char letter = 'C'; letter <= 'Z'; ++letter)
        if (pc::DosChangeDir(std::string(1, letter) + ":") == 0)
            InsertSorted(drives, std::string(" ") + letter + ":");
    pc::DosChangeDir(saved);
}

std::string ChooseFile(const std::string& title) {
    std::string directory, name, extension;
    pc::DosSplitPath(LastPath, directory, name, extension);
    if (directory.empty()) directory = pc::DosGetCurrentDir(0);
    directory = WithBackslash(directory).substr(0, MaxDirText);

    TextList entries = nullptr;
    TextList drives = nullptr;
    // The window is not open yet: a message about the directory is centred
    // on the screen.
    ReadDirectory(nullptr, entries, directory);
    ReadDrives(drives);

    Window* window = nullptr;
    OpenWindow(window, 40, 40, 275, 210, WinCloseButton, title);
    AddNamedControl(window, ChooserControl::Ok, Button, 8, 190, 80, 0, " _OK ");
    AddNamedControl(window, ChooserControl::Cancel, Button, 187, 190, 80, 0, " _CANCEL ");
    Control* dirField = AddNamedControl(window, ChooserControl::Dir, TextField, 48, 148, 24, 0, "_DIR:");
    dirField->text = directory.substr(0, 40);
    Control* fileField = AddNamedControl(window, ChooserControl::File, TextField, 56, 167, 12, 0, "_FILE:");
    fileField->text = (name + extension).substr(0, 40);
    ListBox* entryBox = nullptr;
    CreateListBox(window, entryBox, entries, 10, 8, 30, 148);
    ListBox* driveBox = nullptr;
    CreateListBox(window, driveBox, drives, 10, 200, 30, 40);

    ShowWindow(window);
    TextColour = 3;
    DrawCaption(window, 10, 19, 148, "Files", 0);
    DrawCaption(window, 202, 19, 48, "Drives", 0);
    FillListBox(window, entryBox, entries, "");
    FillListBox(window, driveBox, drives, std::string(" ") + directory.substr(0, 1) + ":");
    ReportDialogShown(window, "");

    // The file name follows the highlighted entry.
    auto updateFileName = [&]() {
        fileField->text = EntryName(ListSelection(entryBox));
        DrawControl(window, fileField);
    };
    // A new directory: list it, show it in "_DIR:", open the list at its top.
    auto showDirectory = [&]() {
        ReadDirectory(window, entries, directory);
        dirField->text = directory.substr(0, 40);
        DrawControl(window, dirField);
        FillListBox(window, entryBox, entries, "");
    };
    // The directory a path from the fields starts with. "_DIR:" shows only
    // its first 24 characters and keeps no more once drawn; as long as the
    // user has not typed over it, it stands for the whole directory being
    // listed. Taking the cut text instead would put a deep directory's
    // files under another name in a directory above it.
    auto fieldDirectory = [&]() {
        const std::string& text = dirField->text;
        const size_t shown = std::min(directory.size(), size_t(dirField->maxLength));
        if (text.size() >= shown && directory.compare(0, text.size(), text) == 0) return directory;
        return text;
    };
    auto accept = [&](const std::string& path) {
        LastPath = path.substr(0, MaxPathText);
        return LastPath;
    };

    std::string result;
    for (;;) {
        FocusField(window, fileField);
        const EventKind event = WaitEvent();
        Control* current = Gui->currentControl;
        if (event == CloseRequest) {
            result.clear();
            break;
        }
        if (!current) continue;
        if (event == Activated) {
            const ChooserControl control = ControlName<ChooserControl>(current);
            if (control == ChooserControl::Ok || control == ChooserControl::File) {
                result = accept(fieldDirectory() + fileField->text);
                break;
            }
            if (control == ChooserControl::Cancel) {
                result.clear();
                break;
            }
            if (control == ChooserControl::Dir) {
                directory = pc::DosExpandPath(WithBackslash(dirField->text.substr(0, MaxDirText)))
                                .substr(0, MaxDirText);
                showDirectory();
            } else if (current->userData == entryBox && current->kind == ListItem) {
                const std::string entry = ListSelection(entryBox);
                if (!entry.empty() && entry[0] == '\x11') {
                    directory = pc::DosExpandPath(directory + EntryName(entry) + "\\")
                                    .substr(0, MaxDirText);
                    showDirectory();
                    updateFileName();
                } else {
                    result = accept(directory + fileField->text);
                    break;
                }
            }
        } else if (event == Changed) {
            if (current->userData == entryBox) {
                HandleListEvent(window, entryBox, Changed);
                updateFileName();
            } else if (current->userData == driveBox) {
                HandleListEvent(window, driveBox, Changed);
                const std::string drive = ListSelection(driveBox);
                if (drive.size() >= 2) {
                    directory = std::string(1, drive[1]) + ":\\";
                    ReadDirectory(window, entries, directory);
                    dirField->text = directory.substr(0, 40);
                    FillListBox(window, entryBox, entries, "");
                    DrawControl(window, dirField);
                    updateFileName();
                }
            }
        }
    }

    CloseWindow(window);
    FreeTexts(entries);
    FreeTexts(drives);
    FreeListBox(entryBox);
    FreeListBox(driveBox);
    return result;
}
