#pragma once

// The units' initialisation, run before the application object exists.
void registerUnits();

// Creates every window and data module once, in the program's creation order, and sets
// their global instance pointers. The first one, wZubAwbMenu, is the main window.
//
// A new window or data module takes its place in the order with
//     ApplicationInstances::create(wAwbUnDoc);
// which sets the global pointer and hands the instance to the one owner (app/ApplicationInstances.h)
// that destroys every instance, in reverse order, at the end of the run. Its constructor may
// use only the instances created before it; a link to one created later is made by a step
//     LateLinks::whenAllExist([this] { bindGrid(&dmAWB->dsDocFaraAwb); });
// (platform/ui/LateLinks.h) registered in its constructor (bindGrid standing for the window's
// own linking code) and run once every instance exists (the last line of this function).
void createApplicationInstances();
