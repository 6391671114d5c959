// The registry: hierarchical keys holding named, typed values, kept in one
// profile-style file per user. It stands in for the machine registry that the
// application reads its settings from ("HKEY_LOCAL_MACHINE\Software\...").
//
// Keys: paths of names separated by "\", starting with a root
// (HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER, HKEY_CLASSES_ROOT, HKEY_USERS,
// HKEY_CURRENT_CONFIG, or HKLM, HKCU, HKCR, HKU, HKCC). Key and value names
// compare without regard to case; a key keeps the spelling it was created
// with. Empty path levels ("a\\b", a trailing "\") are ignored. Writing a value
// creates its key and every key above it. Every root refers to the same file:
// there is no machine-wide store and no rights model.
//
// The file: registryFile() is, in this order, the path set with
// setRegistryFile(), $TICKETRY_REGISTRY_FILE, or configFolder() +
// "registry.ini" (runtime/paths.h: $TICKETRY_CONFIG_DIR, else
// $XDG_CONFIG_HOME/ticketry, else ~/.config/ticketry). One section per key,
// named by its full path; one line per value: the value name (characters
// "%", "=", "@", ";", "[", line breaks, tabs and blanks at the ends written
// as %XX; the unnamed value written "@"), then "=", then the type and the
// data: "str:<text>" or "ulong:<decimal>". Values round-trip exactly (the
// profile rules of runtime/profile.h). Comments and unknown lines survive.
// A key path, value name or value holding a lone UTF-16 surrogate (which the
// UTF-8 file cannot hold) is refused: the write returns -1.
//
// System values the host answers: the string value "ComputerName" of the
// key "HKEY_LOCAL_MACHINE\System\CurrentControlSet\Control\ComputerName\ComputerName"
// (and of its sibling key "...\ActiveComputerName") is the machine's host
// name (QSysInfo::machineHostName), read from the host at each read and
// never from the file; registryValues lists it. Such a value is read-only:
// writing or deleting it, or deleting its key, returns -1.
//
// Writes lock a companion file (registry file + ".lock", or a short name of
// its own where that would be too long: rt::besideName) so that writers in
// different processes take turns, then replace the file in one step; readers
// never see a half-written file. A registry file that is no file (a folder,
// a device, a FIFO) or is longer than rt::SettingsFileLimit (1 MiB) reads as
// unreadable at once, without being read, and a write names it. The
// folder of the file is created (mode 0700) when missing. A write that
// cannot be completed returns -1 and leaves
// the file as it was; the optional `written` (rt::WriteResult,
// runtime/files.h) then names the file and why ("无法写入文件 <file>，磁盘已满");
// it stays done for a refusal that wrote nothing (an invalid key path, a
// host value, nothing to delete).
#pragma once

#include "runtime/export.h"
#include "runtime/files.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace rt {

enum class RegType { String, ULong };

RT_EXPORT QString registryFile();
// Overrides the registry file (tests, tools); an empty string removes the
// override.
RT_EXPORT void setRegistryFile(const QString& path);

// Whether the registry file can be read: done when it can or is not there
// (an empty registry), else the file and why, in the words of a failed
// write of it (rt::readWholeFile; rt::readFailureCause words the cause for
// a reader): a folder, a device, FIFO or socket, a loop of links, a file
// longer than rt::SettingsFileLimit. The reads below take such a file as
// holding nothing.
RT_EXPORT WriteResult registryReadable();

// Reads a string value into `out`. 1, or -1 when the key or value is
// missing, the value is not a string, the key path is invalid or the file
// cannot be read; `out` is unchanged then.
RT_EXPORT int registryGet(const QString& key, const QString& valueName, QString& out);
// Reads a number (ULong) value; -1 as above, also for a string value.
RT_EXPORT int registryGet(const QString& key, const QString& valueName, quint32& out);
// The type of a value, or nothing when it is missing or of an unknown type.
RT_EXPORT std::optional<RegType> registryType(const QString& key, const QString& valueName);

// Writes a value, replacing any value of that name whatever its type.
// 1, or -1 when the key path is invalid or the file cannot be written.
RT_EXPORT int registrySet(const QString& key, const QString& valueName, const QString& value,
                          WriteResult* written = nullptr);
RT_EXPORT int registrySet(const QString& key, const QString& valueName, quint32 value, WriteResult* written = nullptr);
// The typed form: a ULong value must be given as decimal digits (-1 otherwise).
RT_EXPORT int registrySet(const QString& key, const QString& valueName, RegType type, const QString& value,
                          WriteResult* written = nullptr);

// Deletes a value; with an empty value name deletes the key with all its
// sub-keys and values. 1, or -1 when there is nothing to delete or the file
// cannot be written.
RT_EXPORT int registryDelete(const QString& key, const QString& valueName, WriteResult* written = nullptr);

// Names of the direct sub-keys / of the values of a key (in file order).
// 1, or -1 when the key does not exist.
RT_EXPORT int registryKeys(const QString& key, QStringList& subKeys);
RT_EXPORT int registryValues(const QString& key, QStringList& valueNames);

// Reads a string value; when it cannot be read (missing, wrong type), writes
// `defaultValue` as a string value and gives that. Returns 1 when the value
// was read, 0 when the default was written, -1 when writing the default
// failed (`out` holds the default then too).
RT_EXPORT int registryGetOrDefault(const QString& key, const QString& valueName, const QString& defaultValue,
                                   QString& out, WriteResult* written = nullptr);

} // namespace rt
