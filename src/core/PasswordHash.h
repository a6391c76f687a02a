#pragma once
#include <QString>

// Operator passwords are stored as Argon2id hashes in libsodium's text form
// ("$argon2id$v=19$m=65536,t=2,p=1$<salt>$<hash>"), made with libsodium's
// interactive limits: a login checks one in well under a second.
//
// Earlier forms still verify, and a login that proves them has the row
// rewritten as Argon2id (PasswordNeedsRehash):
//   "pbkdf2-sha256$<iterations>$<salt base64>$<hash base64>", and
//   any other text, an old plain-text password.
//
// The environment variable ZANTOR_PASSWORD_HASH_COST=minimal makes
// HashPassword use libsodium's least cost; tests set it, since every test
// database gets its own administrator. The delivered database is made
// without it (mkdb clears it).
QString HashPassword(const QString &password);
// A hash of one of the forms above, well-formed (Argon2id or PBKDF2).
bool IsPasswordHash(const QString &stored);
// Null stored password means "log in with an empty box".
bool PasswordMatches(const QString &stored, const QString &typed);
// Whether a stored password that matched should be stored again with
// HashPassword: anything but an Argon2id hash. A null password stays null.
bool PasswordNeedsRehash(const QString &stored);
