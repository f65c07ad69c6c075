#pragma once

// The units' initialisation, run before the application object exists.
void registerUnits();

// Creates every window and data module once, in the program's creation order, and sets
// their global instance pointers. The first one, wZubAwbMenu, is the main window.
void createApplicationInstances();
