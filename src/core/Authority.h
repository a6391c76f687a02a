#pragma once
#include <QString>

// Permission string: 7 groups of 8 characters; "0" refuses, anything else
// (and a position beyond the end) allows.
int AuthorityPosition(int group, int item); // 1-based character number
bool AuthorityRefuses(const QString &authority, int group, int item);
