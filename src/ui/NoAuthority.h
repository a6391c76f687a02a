#pragma once
#include <QString>

// True (after the refusal notice) when the permission string refuses
// (group, item); every guarded command returns at once on true.
bool NoAuthority(const QString &authority, int group, int item);
