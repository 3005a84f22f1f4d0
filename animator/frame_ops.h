// Adding, deleting and copying frames of the loaded animation.
#pragma once

void AddFrame();
void DeleteFrame();
void CopyFromFrame();
