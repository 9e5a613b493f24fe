// The quick menu's task list: which top-level windows it lists, and collecting them with their
// small icons. A collection runs on a worker thread and produces one record; the quick menu
// takes the record over on its own thread, so that nothing it paints from changes under it.
#pragma once

#include "ppc/gdi.h"
#include "ppc/user.h"

enum : int { kTaskTextMax = 256, kTaskMax = 64 };

struct CollectedTasks {
  HWND box;  // the quick menu the collection was made for
  int count;
  WCHAR titles[kTaskMax][kTaskTextMax + 1];
  WCHAR classes[kTaskMax][kTaskTextMax + 1];
  // One image per task, in the same order; a task without an icon of its own gets the
  // placeholder picture so that the images stay in step with the rows.
  HIMAGELIST images;
};

// Whether the quick menu lists this top-level window at all.
bool TaskIsListed(HWND window);

// Fills `tasks` with every listed top-level window in z-order, topmost first. `tasks->images`
// is a new image list that the record owns.
void CollectTasks(CollectedTasks* tasks);

// Frees a record and its image list.
void FreeCollectedTasks(CollectedTasks* tasks);
