// The one document and its lifecycle: empty at start, activated after a
// build or a load, released as a whole.
#include "document/anim_model.h"

#include <algorithm>
#include <cstring>

#include "document/arrays.h"

// Holds the open animation as global state: a header, a face table, a linked list of frames and
// the working arrays sized by the header's counts. A build or load fills Header, FaceTable and
// FirstFrame first; ActivateAnimation then derives the current frame, undo buffer, selections and
// play range from them. FreeAnimation releases everything, but acts only while AnimLoaded is set,
// which the caller does after activation.
AnimHeader Header;
FaceEntry* FaceTable = nullptr;
FrameNode* FirstFrame = nullptr;
FrameNode* CurrentFrame = nullptr;
int16_t CurrentFrameNo = 0;
Coord* CurrentCoords = nullptr;
Coord* UndoCoords = nullptr;
uint8_t* Selected = nullptr;
// Slots 1 to 6 are used; index 0 is only cleared at start-up and never gets an array here.
uint8_t* StoredSelection[7] = {};
bool StoredSelectionSet[7] = {};
bool AnimLoaded = false;
int16_t PlayStart = 1;
int16_t PlayEnd = 1;
FaceEntry* WorkFaceTable = nullptr;

// Frees nothing, so calling it with an animation loaded would lose its arrays.
void InitDocument() {
    // Start-up: whatever the references held belongs to no heap any more.
    std::memset(&Header, 0, sizeof Header);
    FaceTable = nullptr;
    FirstFrame = nullptr;
    CurrentFrame = nullptr;
    CurrentFrameNo = 0;
    CurrentCoords = nullptr;
    UndoCoords = nullptr;
    Selected = nullptr;
    for (int i = 0; i <= 6; ++i) {
        StoredSelection[i] = nullptr;
        StoredSelectionSet[i] = false;
    }
    AnimLoaded = false;
    PlayStart = 1;
    PlayEnd = 1;
    WorkFaceTable = nullptr;
}

// Leaves the counts alone; they are the caller's to set before ActivateAnimation. Version 1 is the
// only one the loader accepts.
void NewAnimationHeader(const std::string& title) {
    SetNameText(Header.Title, title);
    DefaultPalette(Header.Palette);
    Header.Rate = 14;
    Header.Version = 1;
}

void ActivateAnimation(bool selectAll) {
    const int coords = Header.CoordCount;
    // The references themselves live in FaceTable and FirstFrame; the
    // header's 32-bit fields cannot hold them and stay zero.
    Header.FaceTableRef = 0;
    Header.FirstFrameRef = 0;
    // These are aliases into the face table and frame list, not copies, so FreeAnimation clears
    // them without freeing them separately.
    WorkFaceTable = FaceTable;
    CurrentFrame = FirstFrame;
    CurrentFrameNo = FirstFrame != nullptr ? 1 : 0;
    CurrentCoords = FirstFrame != nullptr ? FirstFrame->Coords : nullptr;

    UndoCoords = NewCoords(coords);
    CopyCoords(CurrentCoords, UndoCoords, coords);
    for (int i = 1; i <= 6; ++i) {
        StoredSelectionSet[i] = false;
        StoredSelection[i] = NewBytes(coords);
    }
    Selected = NewBytes(coords);
    if (coords > 0) std::memset(Selected, selectAll ? 1 : 0, size_t(coords));
    PlayStart = 1;
    PlayEnd = Header.FrameCount;
}

void FreeAnimation() {
    if (!AnimLoaded) return;
    // The free calls need the sizes used at allocation, so the header's counts must not change
    // while the arrays exist.
    const int faces = Header.FaceCount;
    const int coords = Header.CoordCount;
    FreeFaces(FaceTable, faces);
    FreeCoords(UndoCoords, coords);
    FrameNode* node = FirstFrame;
    while (node != nullptr) {
        FrameNode* next = node->Next;
        FreeCoords(node->Coords, coords);
        FreeInstances(node->Instances, faces);
        FreeFrameNode(node);
        node = next;
    }
    for (int i = 1; i <= 6; ++i) {
        FreeBytes(StoredSelection[i], coords);
        StoredSelectionSet[i] = false;
    }
    FreeBytes(Selected, coords);
    FirstFrame = nullptr;
    CurrentFrame = nullptr;
    CurrentFrameNo = 0;
    // The released arrays must not stay reachable through the other
    // references either.
    CurrentCoords = nullptr;
    WorkFaceTable = nullptr;
    AnimLoaded = false;
}

// The length byte may come straight from a file, so it is capped at the array size.
std::string NameText(const ShortName& name) {
    return std::string(name.chars, std::min<size_t>(name.len, sizeof name.chars));
}

void SetNameText(ShortName& name, const std::string& text) {
    const size_t n = std::min(text.size(), sizeof name.chars);
    // Clearing first keeps remains of a longer old name out of the saved header.
    std::memset(name.chars, 0, sizeof name.chars);
    std::memcpy(name.chars, text.data(), n);
    name.len = uint8_t(n);
}

void DefaultPalette(uint8_t palette[256][3]) {
    // The sixteen colours of the editing screen, then a neutral grey.
    static const uint8_t kFirst16[16][3] = {
        {0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},   {42, 0, 0},   {42, 0, 42},
        {42, 21, 0},  {42, 42, 42}, {21, 21, 21}, {21, 21, 63},  {21, 63, 21}, {21, 63, 63},
        {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63},
    };
    for (int c = 0; c < 256; ++c)
        for (int k = 0; k < 3; ++k) palette[c][k] = c < 16 ? kFirst16[c][k] : 30;
}

// Counts from 1: for n = 3 the loop advances twice and stops when n reaches 0. Below 1 or past the
// last frame the result is null.
FrameNode* FrameAt(int n) {
    if (n < 1) return nullptr;
    FrameNode* node = FirstFrame;
    while (node != nullptr && --n > 0) node = node->Next;
    return node;
}
