#pragma once

// The look shared by every window of the program: the Chinese screen font,
// the corrections the widget style needs for Chinese captions, maximised
// MDI children with their own title bar and disabled menu entries that can
// show their status tip. Called once at start-up, before the first window
// is made.
void ApplyAppLook();
