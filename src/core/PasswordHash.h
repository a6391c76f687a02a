#pragma once
#include <QString>

// Operator passwords are stored as salted PBKDF2 hashes:
//   "pbkdf2-sha256$<iterations>$<salt base64>$<hash base64>".
// A stored value without that form is an old plain-text password.
QString HashPassword(const QString &password);
bool IsPasswordHash(const QString &stored);
// Null stored password means "log in with an empty box".
bool PasswordMatches(const QString &stored, const QString &typed);
