#pragma once

#include <QtCore/QString>

namespace morvik {

// The cloud's folders and files hold accounts, password hashes and every school's documents: only
// the owner may read them. Each makes the path exist (creating missing parent folders as well) and
// leaves it owner-only, tightening one left readable by an earlier version. False when it cannot.

// A folder: 0700.
bool ensurePrivateFolder(const QString& path);
// A file: 0600 from the moment it exists (an empty file when it is missing).
bool ensurePrivateFile(const QString& path);
// An SQLite database file and the journal files beside it that exist now; SQLite makes new journal
// files with the database file's mode.
bool ensurePrivateDatabaseFile(const QString& path);

} // namespace morvik
