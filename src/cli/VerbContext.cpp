#include "VerbContext.h"

#include "Cli.h"
#include "ImageFile.h"

namespace vm::cli {

namespace {

// A ".tw" file of any plausible content is a few kilobytes; anything far larger is refused
// before it is read whole.
constexpr std::size_t kMaxImageFileSize = std::size_t{16} << 20;

}  // namespace

int VerbContext::usage(const std::string& message) {
    m_err << "vmprog-cli: " << message << "\n\n" << UsageText();
    return kExitUsage;
}

int VerbContext::failure(const std::string& message) {
    m_err << "vmprog-cli: " << message << '\n';
    return kExitFailure;
}

int VerbContext::write(const std::string& path, std::span<const std::uint8_t> data) {
    if (isStandardOutput(path)) {
        m_out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
        m_out.flush();
        return m_out ? kExitOk : failure("standard output: cannot write");
    }
    posix::Status status = posix::WriteFileAtomically(path, data);
    return status ? kExitOk : failure(status.error().message);
}

int VerbContext::commit(posix::AtomicFile& file, std::span<const std::uint8_t> data) {
    posix::Status status = file.commit(data);
    return status ? kExitOk : failure(status.error().message);
}

std::variant<RadioImage, int> VerbContext::readImageFile(const std::string& path) {
    Result<Bytes> bytes = posix::ReadWholeFile(path, kMaxImageFileSize);
    if (!bytes) {
        if (bytes.error().kind != posix::kFileTooLarge) {
            return failure(bytes.error().message);
        }
        m_err << "Incorrect File Type.\n";
        return kExitBadImageFile;
    }
    Result<RadioImage> image = DecodeImageFile(bytes.value());
    if (!image) {
        m_err << "Incorrect File Type.\n";
        return kExitBadImageFile;
    }
    return image.value();
}

}  // namespace vm::cli
