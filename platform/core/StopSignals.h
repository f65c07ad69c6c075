#pragma once

// SIGINT, SIGTERM and SIGHUP (Ctrl+C in the terminal, a service manager, a closed terminal)
// end the running event loops as a normal quit does, so the program leaves through its usual
// exit path with status 0 instead of dying in the middle of whatever it was doing.
// Call once, after the application object exists.
void quitOnStopSignals();
