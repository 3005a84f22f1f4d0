// Selecting and unselecting the points inside a rectangle: Alt (or Ctrl)
// held with a press in the view spans a band from the press to the
// pointer for as long as the key stays down; the points inside it when
// the key comes up are selected (unselected). No button needs to be held.
#pragma once

void BandSelect();
void BandDeselect();
