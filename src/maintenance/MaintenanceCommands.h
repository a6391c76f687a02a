#pragma once
#include <QString>

// The data-maintenance commands of the main menu. The permission check has
// run before each; every one reports its own errors.

// Backup, restore and compaction work on the embedded database file only:
// on a server database they say so and do nothing.
void OpenBackupDataBase();
void CompactDataBase();
void OpenClearData();

// The notice of the refusal; true when the running connection is a server.
bool EmbeddedDatabaseOnly();
