// The commands that build the structure of an animation in plexa: a new
// animation with its root, adding an object or a face under a chosen
// entry, deleting an entry with everything below it. Each either ends
// before changing anything or changes the object tree, rebuilds the
// animation from it and redraws the preview.
#pragma once

// A new face's points: n points on a circle of radius 40, the first
// straight above the centre, clockwise on the screen.
struct Coord;
void RegularPolygon(int n, Coord* points);

void AddNode(bool object);
void DeleteNode();
void NewAnimation(bool& done);
