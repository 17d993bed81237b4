// SPDX-License-Identifier: GPL-3.0-or-later

#include "BackupStore.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "Bands.h"
#include "FileIo.h"
#include "ImageFile.h"
#include "MemoryMap.h"

namespace vm::posix {

namespace fs = std::filesystem;

namespace {

// Shared by naming, parsing and save. save cuts the extension off to insert the -N sequence before
// it.
constexpr std::string_view kExtension = ".tw";

std::string modelPart(std::uint8_t modelCode) { return modelCode == kModelVM40 ? "VM40" : "VM50"; }

// Formats the time in the local time zone as 19 characters: four digits of year, then two digits
// each of month, day, hour, minute and second. The '-' and '_' separators sit at fixed places that
// ParseBackupName checks.
std::string stamp(std::time_t when) {
    std::tm local{};
    localtime_r(&when, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d_%H-%M-%S", &local);
    return text;
}

bool allDigits(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

// kModelVM40 gives VM40 and any other model code gives VM50, so the name always carries one of the
// two prefixes ParseBackupName accepts.
std::string BackupFileName(std::time_t when, std::uint8_t modelCode, BackupKind kind) {
    return stamp(when) + "_" + modelPart(modelCode) + (kind == BackupKind::Read ? "_read" : "_write") +
           std::string(kExtension);
}

std::optional<Backup> ParseBackupName(std::string_view name) {
    // YYYY-MM-DD_HH-MM-SS_VMxx_read[-N].tw
    if (name.size() < kExtension.size() || name.substr(name.size() - kExtension.size()) != kExtension) {
        return std::nullopt;
    }
    std::string_view stem = name.substr(0, name.size() - kExtension.size());
    // The size check comes first, so reading stem[19] and the fixed digit fields stays within the
    // view.
    if (stem.size() < 20 || stem[4] != '-' || stem[7] != '-' || stem[10] != '_' || stem[13] != '-' || stem[16] != '-' ||
        stem[19] != '_') {
        return std::nullopt;
    }
    for (std::size_t at : {0U, 5U, 8U, 11U, 14U, 17U}) {
        if (!allDigits(stem.substr(at, at == 0 ? 4 : 2))) {
            return std::nullopt;
        }
    }
    Backup backup;
    std::string_view rest = stem.substr(20);
    if (rest.substr(0, 5) != "VM40_" && rest.substr(0, 5) != "VM50_") {
        return std::nullopt;
    }
    backup.model = std::string(rest.substr(0, 4));
    rest.remove_prefix(5);
    const std::size_t dash = rest.find('-');
    // An optional suffix after the operation must be all digits, and at most six of them. For
    // read-12 the dash is at 4 and 7 - 4 = 3, so it is accepted. A bare trailing dash fails
    // because empty text is not all digits.
    if (dash != std::string_view::npos && (!allDigits(rest.substr(dash + 1)) || rest.size() - dash > 7)) {
        return std::nullopt;
    }
    backup.operation = std::string(rest.substr(0, dash));
    // Without a suffix the sequence is 1. This matches save, whose first extra name within one
    // second is -2.
    backup.sequence = dash == std::string_view::npos ? 1 : std::stoi(std::string(rest.substr(dash + 1)));
    if (backup.operation != "read" && backup.operation != "write") {
        return std::nullopt;
    }
    auto number = [&](std::size_t at, std::size_t length) { return std::stoi(std::string(stem.substr(at, length))); };
    std::tm local{};
    local.tm_year = number(0, 4) - 1900;
    local.tm_mon = number(5, 2) - 1;
    local.tm_mday = number(8, 2);
    local.tm_hour = number(11, 2);
    local.tm_min = number(14, 2);
    local.tm_sec = number(17, 2);
    // -1 lets mktime decide whether daylight saving applies. mktime normalises out-of-range
    // fields, so only its -1 failure value is refused.
    local.tm_isdst = -1;
    backup.when = std::mktime(&local);
    if (backup.when == static_cast<std::time_t>(-1)) {
        return std::nullopt;
    }
    backup.name = std::string(name);
    return backup;
}

BackupStore::BackupStore(std::string folder) : m_folder(std::move(folder)) {}

Result<std::string> BackupStore::save(const RadioImage& image, BackupKind kind, std::time_t now) const {
    std::error_code error;
    fs::create_directories(m_folder, error);
    if (error) {
        return Error{"cannot make the backups folder " + m_folder + ": " + error.message()};
    }
    const std::string first = BackupFileName(now, mem::ReadField(image, mem::kModelCode), kind);
    std::string name = first;
    // If NAME_read.tw exists, the next try is NAME_read-2.tw, then -3, and so on until a name is
    // free.
    for (int n = 2; fs::exists(fs::path(m_folder) / name, error); ++n) {
        name = first.substr(0, first.size() - kExtension.size()) + "-" + std::to_string(n) + std::string(kExtension);
    }
    const std::string path = (fs::path(m_folder) / name).string();
    const Status written = WriteFileAtomically(path, EncodeImageFile(image));
    if (!written) {
        return written.error();
    }
    return path;
}

std::vector<Backup> BackupStore::list() const {
    std::vector<Backup> found;
    std::error_code error;
    // Any directory error, a missing folder included, ends the walk quietly and returns what was
    // collected so far.
    for (fs::directory_iterator it(m_folder, error), end; !error && it != end; it.increment(error)) {
        if (!it->is_regular_file(error)) {
            continue;
        }
        if (std::optional<Backup> backup = ParseBackupName(it->path().filename().string())) {
            backup->path = it->path().string();
            found.push_back(std::move(*backup));
        }
    }
    // Newest first; within one second the later of the same name first.
    std::sort(found.begin(), found.end(), [](const Backup& a, const Backup& b) {
        if (a.when != b.when) {
            return a.when > b.when;
        }
        return a.sequence != b.sequence ? a.sequence > b.sequence : a.name > b.name;
    });
    return found;
}

// list() is newest first, so the first maxCount backups that are not older than the cut-off are
// kept, and everything after them is removed. A maxCount of 0 removes all of them. A file that
// cannot be removed is left out of the result.
std::vector<std::string> BackupStore::prune(const BackupLimits& limits, std::time_t now) const {
    std::vector<std::string> removed;
    // With the default of 90 days, the cut-off is now minus 7,776,000 seconds.
    const std::time_t oldest = now - static_cast<std::time_t>(limits.maxAgeDays) * 24 * 60 * 60;
    int kept = 0;
    for (const Backup& backup : list()) {
        if (backup.when >= oldest && kept < limits.maxCount) {
            ++kept;
            continue;
        }
        std::error_code error;
        if (fs::remove(backup.path, error)) {
            removed.push_back(backup.name);
        }
    }
    return removed;
}

}  // namespace vm::posix
