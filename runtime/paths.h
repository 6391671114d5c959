// Where things live: the application folder, the per-user configuration and
// data folders, and the path rules the application follows on Linux.
//
// Path rules:
// - Paths handed to application code use "/" as separator; every folder this
//   header returns ends in "/", so a file name is simply appended
//   (appFolder() + "error1.log").
// - A path read from stored settings (registry, profile files, database) may
//   carry "\" separators from older installations: pass it through
//   nativeSeparators() before use. "\" is never turned into "/" silently
//   anywhere else, because it is a legal character in Linux file names.
// - Drive letters do not exist: an absolute path starts with "/".
//
// Folder choices (environment variables are read on each call):
// - appFolder(): setAppFolder() if set, else $TICKETRY_APP_DIR, else the folder
//   of the running program. Logs and per-user layout files live here, so it
//   must be writable by the operator.
// - configFolder(): $TICKETRY_CONFIG_DIR, else $XDG_CONFIG_HOME/ticketry, else
//   ~/.config/ticketry. Holds the registry file (runtime/registry.h).
// - dataFolder(): $TICKETRY_DATA_DIR, else $XDG_DATA_HOME/ticketry, else
//   ~/.local/share/ticketry; created on demand (mode 0700). Holds the
//   embedded database.
// - installFolder(): where the program was installed (the help files live
//   there): the registry value "install directory" under
//   "HKEY_LOCAL_MACHINE\Software\orvex" (runtime/registry.h), read through
//   nativeSeparators(), when it is an absolute path naming an existing
//   folder; otherwise the folder of the running program. Never the current
//   folder: a relative value is not used. Read on each call.
#pragma once

#include "runtime/export.h"
#include "runtime/files.h"

#include <QByteArray>
#include <QString>

namespace rt {

RT_EXPORT QString appFolder();
// Overrides the application folder (tests, tools); an empty string removes
// the override. A missing trailing "/" is added.
RT_EXPORT void setAppFolder(const QString& folder);

RT_EXPORT QString configFolder();

// The data folder, created when missing; an empty string when it cannot be
// created.
RT_EXPORT QString dataFolder();
// The data folder's path, whether it exists or not (nothing is created).
RT_EXPORT QString dataFolderPath();

// The installation folder (see above), ending in "/".
RT_EXPORT QString installFolder();

// "\" to "/"; nothing else changes.
RT_EXPORT QString nativeSeparators(const QString& path);

// The folder part up to and including the last "/" ("" when there is none),
// and the name after it.
RT_EXPORT QString folderPart(const QString& path);
RT_EXPORT QString fileNamePart(const QString& path);

// The folder with exactly one trailing "/" (an empty string stays empty).
RT_EXPORT QString withTrailingSlash(const QString& folder);

// Creates a folder and any missing folders above it with mode 0700 (folders
// that exist are left alone). True when the folder exists afterwards; false
// with errno set.
RT_EXPORT bool createPrivateFolder(const QString& folder);

// Writes a file that only its owner may read or write (mode 0600), replacing
// any previous content in one step (temporary file + rename), whatever the
// mode of the file it replaces. Missing folders are created with mode 0700.
// Used for secrets such as the database password setting. The failure comes
// back with the file as it was.
RT_EXPORT WriteResult writePrivateFile(const QString& path, const QByteArray& bytes);

} // namespace rt
