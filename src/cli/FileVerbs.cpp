// SPDX-License-Identifier: GPL-3.0-or-later

#include <algorithm>

#include "Cli.h"
#include "Configuration.h"
#include "Eliminator.h"
#include "ImageFile.h"
#include "Verbs.h"

namespace vm::cli {

namespace {

using posix::kFileTooLarge;
using posix::ReadWholeFile;

// 1 << 30 bytes, that is 1 GiB, is the largest input that encode and decode accept.
constexpr std::size_t kMaxCodecFileSize = std::size_t{1} << 30;

// Without a --model value the image is made for kModelVM50. demo chooses DemoConfiguration over an
// empty Configuration.
int makeImage(VerbContext& context, const CommandLine& line, bool demo) {
    const std::uint8_t model = line.model.value_or(kModelVM50);
    const Configuration made = demo ? DemoConfiguration(model) : Configuration(model);
    return context.write(*line.output, EncodeImageFile(made.image()));
}

// With encode true the raw bytes go through Encode; otherwise they go through Decode, and a decode
// error is reported with the path.
int codec(VerbContext& context, const CommandLine& line, bool encode) {
    const std::string& path = line.inputs.front();
    Result<Bytes> bytes = ReadWholeFile(path, kMaxCodecFileSize);
    if (!bytes) {
        // ReadWholeFile messages already begin with the path, so none is added here.
        return context.failure(bytes.error().message);
    }
    if (encode) {
        return context.write(*line.output, Encode(bytes.value()));
    }
    Result<Bytes> decoded = Decode(bytes.value());
    if (!decoded) {
        return context.failure(path + ": " + decoded.error().message);
    }
    return context.write(*line.output, decoded.value());
}

}  // namespace

int runNew(VerbContext& context, const CommandLine& line) { return makeImage(context, line, false); }

int runDemo(VerbContext& context, const CommandLine& line) { return makeImage(context, line, true); }

// The raw image bytes are written out, which is the reverse of runPack.
int runUnpack(VerbContext& context, const CommandLine& line) {
    auto loaded = context.readImageFile(line.inputs.front());
    if (auto* status = std::get_if<int>(&loaded)) {
        return *status;
    }
    return context.write(*line.output, std::get<RadioImage>(loaded).bytes());
}

int runPack(VerbContext& context, const CommandLine& line) {
    const std::string& path = line.inputs.front();
    // The limit equals kImageSize, so a larger file is refused while it is read, and the size
    // check below catches shorter files.
    Result<Bytes> bytes = ReadWholeFile(path, kImageSize);
    const std::string expected = ": a raw radio image is exactly " + std::to_string(kImageSize) + " bytes";
    if (!bytes) {
        // A file refused as too large gets a message stating the exact size; any other read error
        // keeps its own message.
        return context.failure(bytes.error().kind == kFileTooLarge ? path + expected + ", this file is larger"
                                                                   : bytes.error().message);
    }
    if (bytes.value().size() != kImageSize) {
        return context.failure(path + expected + ", this file has " + std::to_string(bytes.value().size()));
    }
    RadioImage image;
    // The size is already known to be exactly kImageSize, so the copy fills the image completely.
    std::copy(bytes.value().begin(), bytes.value().end(), image.bytes().begin());
    return context.write(*line.output, EncodeImageFile(image));
}

int runEncode(VerbContext& context, const CommandLine& line) { return codec(context, line, true); }

int runDecode(VerbContext& context, const CommandLine& line) { return codec(context, line, false); }

}  // namespace vm::cli
