#pragma once
// Keeping the data directory across runs where the platform does not do it by itself. On the web page the
// data directory is a folder in memory, copied into the browser's persistent storage (IndexedDB) when it
// changes and when the page is hidden; on a desktop the files are already on disk.

namespace base {

/// Tells the platform that a file of the data directory changed (written, replaced, appended to). On the
/// web page this starts a copy into persistent storage in the background (changes made while one runs
/// are joined into one more copy); elsewhere it does nothing.
void PersistDataDirectory();

} // namespace base
