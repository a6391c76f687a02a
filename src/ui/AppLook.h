#pragma once

// The look shared by every window of the program: the Chinese screen font
// and the corrections the widget style needs for Chinese captions. Called
// once at start-up, before the first window is made.
void ApplyAppLook();
