// The one document: the current animation, global, read and changed in
// place by every subsystem.
#pragma once
#include <string>
#include "document/records.h"

// Arrays are plain heap blocks; index 0 holds element 1.
extern AnimHeader Header;
extern FaceEntry* FaceTable;
extern FrameNode* FirstFrame;
extern FrameNode* CurrentFrame;
extern int16_t CurrentFrameNo;
extern Coord* CurrentCoords;
extern Coord* UndoCoords;
extern uint8_t* Selected;
extern uint8_t* StoredSelection[7];     // 1 to 6 used
extern bool StoredSelectionSet[7];      // 1 to 6 used
extern bool AnimLoaded;
extern int16_t PlayStart;
extern int16_t PlayEnd;
// The working face-table reference that SnapshotFrame refreshes.
extern FaceEntry* WorkFaceTable;

void InitDocument();
void NewAnimationHeader(const std::string& title);
void ActivateAnimation(bool selectAll);
void FreeAnimation();

// Helpers for ShortName fields (cut to 12 characters).
std::string NameText(const ShortName& name);
void SetNameText(ShortName& name, const std::string& text);
// The default palette of a new animation.
void DefaultPalette(uint8_t palette[256][3]);
// The node of frame n (1-based), nil when there is none.
FrameNode* FrameAt(int n);
