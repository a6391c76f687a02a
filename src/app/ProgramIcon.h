#pragma once
#include <QIcon>

// Zantor's own icon, in every size the image generator draws
// (resources/Images/source/make_images.cpp, the same files the desktop gets
// from resources/icons/hicolor), built into the program so that it shows
// also when the program runs from its build folder.
QIcon ProgramIcon();
