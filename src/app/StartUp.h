#pragma once

class QApplication;

// Zantor from start to end: start-up sequence, then the message loop.
int RunZantor(QApplication &app);

// The start-up sequence up to the visible login window. False when the
// program ends instead (database not reachable, an error while opening);
// the windows made so far are then already gone.
bool StartZantor();

// Destroys the long-lived windows and the data module, newest first.
void CloseZantor();

extern const char *const ApplicationTitle;
