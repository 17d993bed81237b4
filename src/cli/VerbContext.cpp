// SPDX-License-Identifier: GPL-3.0-or-later

#include "VerbContext.h"

#include "Cli.h"
#include "ImageFile.h"
#include "Strings.h"

namespace vm::cli {

namespace {

// A ".tw" or ".note" file of any plausible content is a few kilobytes; anything far larger is
// refused before it is read whole.
constexpr std::size_t kMaxInputFileSize = std::size_t{16} << 20;

}  // namespace

// The message, a blank line, then the full usage text.
int VerbContext::usage(const std::string& message) {
    m_err << "vmprog-cli: " << message << "\n\n" << UsageText();
    return kExitUsage;
}

int VerbContext::failure(const std::string& message) {
    m_err << "vmprog-cli: " << message << '\n';
    return kExitFailure;
}

int VerbContext::write(const std::string& path, std::span<const std::uint8_t> data) {
    // On "-" the bytes are streamed and flushed so that a write failure shows in the stream state.
    // Any other path goes through WriteFileAtomically, and its error message is reported.
    if (isStandardOutput(path)) {
        m_out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
        m_out.flush();
        return m_out ? kExitOk : failure("standard output: cannot write");
    }
    posix::Status status = posix::WriteFileAtomically(path, data);
    return status ? kExitOk : failure(status.error().message);
}

// On failure the message from the AtomicFile commit is printed and kExitFailure is returned.
int VerbContext::commit(posix::AtomicFile& file, std::span<const std::uint8_t> data) {
    posix::Status status = file.commit(data);
    return status ? kExitOk : failure(status.error().message);
}

// The message is always in English, whatever --language says.
int VerbContext::badFileType() {
    m_err << Text(TextId::IncorrectFileType, Language::English) << '\n';
    return kExitBadImageFile;
}

std::variant<Bytes, int> VerbContext::readInputFile(const std::string& path) {
    Result<Bytes> bytes = posix::ReadWholeFile(path, kMaxInputFileSize);
    if (!bytes) {
        // A file over 16 MiB gives kExitBadImageFile with "Incorrect File Type."; any other read
        // error gives kExitFailure with the read's own message.
        return bytes.error().kind == posix::kFileTooLarge ? badFileType() : failure(bytes.error().message);
    }
    return std::move(bytes).value();
}

std::variant<RadioImage, int> VerbContext::readImageFile(const std::string& path) {
    auto bytes = readInputFile(path);
    if (auto* status = std::get_if<int>(&bytes)) {
        return *status;
    }
    // Bytes that read but fail DecodeImageFile, for any reason, are reported as the wrong file
    // type.
    Result<RadioImage> image = DecodeImageFile(std::get<Bytes>(bytes));
    if (!image) {
        return badFileType();
    }
    return image.value();
}

// The reserve is only a lower bound, since each escape adds a byte: "A<tab>B" (3 bytes) becomes
// "A\tB" (4). Because the backslash is escaped too, the escapes can be read back without
// ambiguity.
std::string escapeField(const std::string& text) {
    std::string escaped;
    escaped.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '\t': escaped += "\\t"; break;
            case '\n': escaped += "\\n"; break;
            case '\r': escaped += "\\r"; break;
            case '\0': escaped += "\\0"; break;
            case '\\': escaped += "\\\\"; break;
            default: escaped += c; break;
        }
    }
    return escaped;
}

}  // namespace vm::cli
