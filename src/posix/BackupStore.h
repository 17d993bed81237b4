// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "RadioImage.h"
#include "Result.h"

namespace vm::posix {

/** Why a backup was taken: a read from the radio, or the image about to be written to it. */
enum class BackupKind { Read, Write };

/** One backup file, as its name describes it. */
struct Backup {
    std::string path;       ///< folder + name
    std::string name;       ///< e.g. "2026-12-15_10-42-07_VM50_read.tw"
    std::time_t when = 0;   ///< the time in the name, as local time
    std::string model;      ///< "VM40" or "VM50"
    std::string operation;  ///< "read" or "write"
    int sequence = 1;       ///< 2, 3… for a later backup of the same name in the same second
};

/** How many backups are kept: none older than maxAgeDays, at most maxCount (the newest). */
struct BackupLimits {
    int maxAgeDays = 90;
    int maxCount = 500;
};

/**
 * The file name of a backup taken at `when` (local time) of an image of `modelCode`:
 * "2026-12-15_10-42-07_VM50_read.tw". A second backup in the same second gets "-2", "-3"… before
 * the extension (see BackupStore::save).
 */
std::string BackupFileName(std::time_t when, std::uint8_t modelCode, BackupKind kind);

/** A backup's name read back (path left empty); nullopt for any other file name. */
std::optional<Backup> ParseBackupName(std::string_view name);

/**
 * The backups folder: every image read from a radio, and every image before it is written to
 * one, kept as an image file named by time, model and operation, so that no transfer can cost
 * a configuration. The folder is made when the first backup is saved.
 */
class BackupStore {
public:
    explicit BackupStore(std::string folder);

    const std::string& folder() const { return m_folder; }

    /** Saves the image atomically under a free name for `now`; gives the path. */
    Result<std::string> save(const RadioImage& image, BackupKind kind, std::time_t now) const;

    /** The backups in the folder, newest first; files of other names are left out. */
    std::vector<Backup> list() const;

    /**
     * Removes the backups older than limits.maxAgeDays before `now`, then all but the newest
     * limits.maxCount; gives the names removed. Other files in the folder are never touched.
     */
    std::vector<std::string> prune(const BackupLimits& limits, std::time_t now) const;

private:
    std::string m_folder;
};

}  // namespace vm::posix
