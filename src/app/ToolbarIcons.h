#pragma once
#include <QIcon>

// The main toolbar's images: one tile colour per family of work, a white
// glyph on it, drawn here so that the set stays consistent at any size.
enum class ToolbarIcon { Navigation, Goods, Cout, KeTi, Query, Help, Quit };

QIcon MakeToolbarIcon(ToolbarIcon kind);
