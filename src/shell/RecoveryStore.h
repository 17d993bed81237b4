// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

#include "RadioImage.h"

class QLockFile;

namespace vm {

/**
 * Unsaved work kept in the user's data folder, so that a crash or an exit without saving loses
 * little. Each running program writes its own recovery file, guarded by a lock file while it
 * runs; a recovery file whose lock is free (its program ended or crashed) is left over for the
 * next start to offer.
 */
class RecoveryStore {
public:
    /** What a recovery file holds. */
    struct Work {
        RadioImage image;
        QString fileName;  ///< the file the work belonged to ("Untitled" when none)
        QDateTime time;    ///< when it was written
    };

    /** Uses `folder`; it is made, and this program's lock taken, with the first write. */
    explicit RecoveryStore(QString folder);
    ~RecoveryStore();
    RecoveryStore(const RecoveryStore&) = delete;
    RecoveryStore& operator=(const RecoveryStore&) = delete;

    /** Writes this program's recovery file atomically; false (with `error` set) when it could not. */
    bool write(const RadioImage& image, const QString& fileName, const QDateTime& time, QString* error = nullptr);
    /** Removes this program's recovery file, if any. */
    void discardOwn();

    /** Recovery files left by programs that no longer run, newest first. */
    QStringList leftOver() const;
    /** Reads a recovery file; nullopt when it is unreadable or damaged. */
    static std::optional<Work> read(const QString& path);
    /** Removes a left-over recovery file (and its stale lock). */
    static void discard(const QString& path);

    QString folder() const { return m_folder; }
    QString ownPath() const { return m_ownPath; }

private:
    QString m_folder;
    QString m_ownPath;
    std::unique_ptr<QLockFile> m_lock;
};

}  // namespace vm
