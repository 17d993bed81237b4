// SPDX-License-Identifier: GPL-3.0-or-later

#include <cstdlib>
#include <ctime>
#include <filesystem>

#include "BackupStore.h"
#include "Cli.h"
#include "ImageFile.h"
#include "ImageQueries.h"
#include "Verbs.h"

namespace vm::cli {

namespace {

// The folder the desktop program keeps its own files in, as the XDG base directories name it.
std::string dataFolder() {
    // Only absolute paths count. An unset or relative XDG_DATA_HOME falls back to HOME, and an
    // empty result means neither variable gave a folder.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg != nullptr && xdg[0] == '/') {
        return std::string(xdg) + "/Velmar/vmprog";
    }
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/') {
        return std::string(home) + "/.local/share/Velmar/vmprog";
    }
    return {};
}

}  // namespace

std::string BackupsFolder() {
    const std::string data = dataFolder();
    // An empty data folder stays empty, which callers read as having no backup folder.
    return data.empty() ? data : data + "/backups";
}

// Reports on err and returns false when there is no folder or the save fails. Old backups are
// pruned only after a save has succeeded, using the default limits and the same timestamp.
bool TakeBackup(VerbContext& context, const RadioImage& image, posix::BackupKind kind) {
    const std::string folder = BackupsFolder();
    if (folder.empty()) {
        context.err() << "vmprog-cli: no backup: neither XDG_DATA_HOME nor HOME names a folder\n";
        return false;
    }
    const posix::BackupStore store(folder);
    const std::time_t now = std::time(nullptr);
    const Result<std::string> saved = store.save(image, kind, now);
    if (!saved) {
        context.err() << "vmprog-cli: no backup: " << saved.error().message << '\n';
        return false;
    }
    store.prune(posix::BackupLimits{}, now);
    return true;
}

int runBackups(VerbContext& context, const CommandLine&) {
    const std::string folder = BackupsFolder();
    if (folder.empty()) {
        return context.failure("neither XDG_DATA_HOME nor HOME names a folder");
    }
    // Prints one tab-separated line per backup, in list order; an empty folder prints nothing and
    // the verb still succeeds.
    for (const posix::Backup& backup : posix::BackupStore(folder).list()) {
        std::tm local{};
        localtime_r(&backup.when, &local);
        char time[32];
        // The fixed format needs 19 characters plus the terminator, well inside the 32-byte
        // buffer.
        std::strftime(time, sizeof time, "%Y-%m-%d %H:%M:%S", &local);
        std::string channels = "?";  // a file that is not an image says so instead of a count
        // Each file is read with a limit of 1 MiB (1 << 20 bytes). One that cannot be read or
        // decoded keeps the "?".
        if (auto bytes = posix::ReadWholeFile(backup.path, std::size_t{1} << 20)) {
            if (const Result<RadioImage> image = DecodeImageFile(bytes.value())) {
                channels = std::to_string(OccupiedChannels(image.value()).size());
            }
        }
        context.out() << time << '\t' << backup.model << '\t' << backup.operation << '\t' << channels << '\t'
                      << escapeField(backup.path) << '\n';
    }
    return kExitOk;
}

}  // namespace vm::cli
