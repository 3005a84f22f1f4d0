// The commands that build the structure of an animation in plexa: a new
// animation with its root, adding an object or a face under a chosen
// entry, deleting an entry with everything below it. Each either ends
// before changing anything or changes the object tree, rebuilds the
// animation from it and redraws the preview. Their questions and messages
// open over the owner window.
#pragma once

struct Window;

// A new face's points: n points on a circle of radius 40, the first
// straight above the centre, clockwise on the screen.
struct Coord;
void RegularPolygon(int n, Coord* points);

void AddNode(Window* owner, bool object);
void DeleteNode(Window* owner);
void NewAnimation(Window* owner, bool& done);
