// SPDX-License-Identifier: GPL-3.0-or-later

#include "RecoveryStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QUrl>
#include <atomic>

#include "FileIo.h"
#include "ImageFile.h"

namespace vm {

namespace {

// Recovery files are named prefix, process id, a dash, a serial number, then the suffix;
// leftOver() finds them with the pattern prefix*suffix.
const QString kPrefix = QStringLiteral("recovery-");
const QString kSuffix = QStringLiteral(".vmrecover");
// read() rejects any file that does not begin with this exact line.
const QByteArray kMagic = QByteArrayLiteral("vmprog recovery 1\n");
// No real recovery file comes near this size.
constexpr qint64 kMaxFileSize = qint64{1} << 20;

// Each recovery file has its lock file next to it, under the same name with ".lock" added.
QString lockPathOf(const QString& path) { return path + QStringLiteral(".lock"); }

}  // namespace

// The static serial number keeps two stores in one program apart; a program with process id 4321
// gets recovery-4321-0.vmrecover, then recovery-4321-1.vmrecover.
RecoveryStore::RecoveryStore(QString folder) : m_folder(std::move(folder)) {
    // Unique per program and per window within it.
    static std::atomic<int> serial{0};
    m_ownPath = QDir(m_folder).filePath(kPrefix + QString::number(QCoreApplication::applicationPid()) +
                                        QLatin1Char('-') + QString::number(serial++) + kSuffix);
    m_lock = std::make_unique<QLockFile>(lockPathOf(m_ownPath));
    m_lock->setStaleLockTime(0);  // only a lock whose program is gone is stale, however old
    // The lock is taken with the first write: until then there is no file for another program to take.
}

RecoveryStore::~RecoveryStore() = default;

bool RecoveryStore::write(const RadioImage& image, const QString& fileName, const QDateTime& time, QString* error) {
    if (!QDir().mkpath(m_folder)) {
        if (error != nullptr) {
            *error = QStringLiteral("cannot make the folder %1").arg(m_folder);
        }
        return false;
    }
    // Only a lock not yet held is tried, with a zero timeout, so writing never waits for it.
    if (!m_lock->isLocked()) {
        m_lock->tryLock(0);
    }
    // The layout is the magic line, a "time" line, a "file" line, a blank line, then the encoded
    // image; read() parses this same layout.
    QByteArray data = kMagic;
    data += "time " + time.toUTC().toString(Qt::ISODateWithMs).toLatin1() + '\n';
    // Percent-encoding keeps a newline or other special character in the file name from breaking
    // the line-based header.
    data += "file " + QUrl::toPercentEncoding(fileName) + '\n';
    data += '\n';
    const Bytes body = EncodeImageFile(image);
    data.append(reinterpret_cast<const char*>(body.data()), static_cast<qsizetype>(body.size()));
    const posix::Status written = posix::WriteFileAtomically(
        QFile::encodeName(m_ownPath).toStdString(),
        std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(data.constData()),
                                      static_cast<std::size_t>(data.size())));
    if (!written && error != nullptr) {
        *error = QString::fromLocal8Bit(written.error().message);
    }
    return static_cast<bool>(written);
}

void RecoveryStore::discardOwn() { QFile::remove(m_ownPath); }

QStringList RecoveryStore::leftOver() const {
    QStringList found;
    const QFileInfoList files = QDir(m_folder).entryInfoList({kPrefix + QLatin1Char('*') + kSuffix}, QDir::Files,
                                                             QDir::Time);  // newest first
    for (const QFileInfo& file : files) {
        const QString path = file.absoluteFilePath();
        // This store's own file is never listed as left over.
        if (path == QFileInfo(m_ownPath).absoluteFilePath()) {
            continue;
        }
        QLockFile lock(lockPathOf(path));
        lock.setStaleLockTime(0);
        // A path is listed only when this program can take its lock right away.
        if (lock.tryLock(0)) {  // free or stale: its program is gone
            found << path;
        }  // the lock is given back (and its file removed) when `lock` goes
    }
    return found;
}

std::optional<RecoveryStore::Work> RecoveryStore::read(const QString& path) {
    QFile file(path);
    // Files larger than 1 MiB (1048576 bytes) are rejected before they are read.
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxFileSize) {
        return std::nullopt;
    }
    const QByteArray data = file.readAll();
    if (!data.startsWith(kMagic)) {
        return std::nullopt;
    }
    Work work;
    qsizetype at = kMagic.size();
    // Reads header lines up to the blank line; lines with unknown keys are skipped, and input with
    // no line end returns nullopt.
    for (;;) {
        const qsizetype end = data.indexOf('\n', at);
        if (end < 0) {
            return std::nullopt;
        }
        const QByteArray line = data.mid(at, end - at);
        at = end + 1;
        // The blank line ends the header, and `at` then points at the first byte of the image.
        if (line.isEmpty()) {
            break;
        }
        if (line.startsWith("time ")) {
            work.time = QDateTime::fromString(QString::fromLatin1(line.mid(5)), Qt::ISODateWithMs);
        } else if (line.startsWith("file ")) {
            work.fileName = QString::fromUtf8(QByteArray::fromPercentEncoding(line.mid(5)));
        }
    }
    const Result<RadioImage> image = DecodeImageFile(std::span<const std::uint8_t>(
        reinterpret_cast<const std::uint8_t*>(data.constData()) + at, static_cast<std::size_t>(data.size() - at)));
    // Both a decodable image and a valid time are required; a missing "file" line just leaves
    // fileName empty.
    if (!image || !work.time.isValid()) {
        return std::nullopt;
    }
    work.image = image.value();
    return work;
}

// Both files are removed, so the stale lock does not stay behind.
void RecoveryStore::discard(const QString& path) {
    QFile::remove(path);
    QFile::remove(lockPathOf(path));
}

}  // namespace vm
