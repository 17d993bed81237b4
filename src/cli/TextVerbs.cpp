// SPDX-License-Identifier: GPL-3.0-or-later

#include <ctime>
#include <filesystem>
#include <string>
#include <variant>

#include "Cli.h"
#include "ConfigDiff.h"
#include "ConfigReport.h"
#include "ConfigText.h"
#include "ImageFile.h"
#include "Verbs.h"
#include "VmVersion.h"

namespace vm::cli {

// An int alternative from readImageFile is an exit status whose message has already been printed,
// so it is passed on unchanged.
int runExport(VerbContext& context, const CommandLine& line) {
    auto loaded = context.readImageFile(line.inputs.front());
    if (auto* status = std::get_if<int>(&loaded)) {
        return *status;
    }
    const std::string text = ExportConfigText(std::get<RadioImage>(loaded));
    // The text's chars are handed to write as bytes; an output of "-" sends them to standard
    // output.
    return context.write(*line.output, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

// Reads raw bytes rather than an image file, since the input is text that ImportConfigText parses
// into an image.
int runImport(VerbContext& context, const CommandLine& line) {
    const std::string& path = line.inputs.front();
    auto bytes = context.readInputFile(path);
    if (auto* status = std::get_if<int>(&bytes)) {
        return *status;
    }
    const Bytes& data = std::get<Bytes>(bytes);
    auto imported = ImportConfigText(std::string_view(reinterpret_cast<const char*>(data.data()), data.size()));
    if (auto* problems = std::get_if<std::vector<TextProblem>>(&imported)) {
        // file:line:column, as compilers and editors point at a place in a text
        for (const TextProblem& problem : *problems) {
            context.err() << path << ':' << problem.line << ':' << problem.column << ": " << problem.message << '\n';
        }
        // Once every problem has been listed, a total follows, for example "vmprog-cli: a.yaml: 2
        // problems; nothing written". No file is written when there is any problem.
        context.err() << "vmprog-cli: " << path << ": " << problems->size()
                      << (problems->size() == 1 ? " problem" : " problems") << "; nothing written\n";
        return kExitFailure;
    }
    // The parsed image is encoded in image-file form before it is written.
    return context.write(*line.output, EncodeImageFile(std::get<RadioImage>(imported)));
}

// Every input is loaded first, and the first one that fails ends the verb with its status. Only
// images[0] and images[1] are compared.
int runDiff(VerbContext& context, const CommandLine& line) {
    std::vector<RadioImage> images;
    for (const std::string& input : line.inputs) {
        auto loaded = context.readImageFile(input);
        if (auto* status = std::get_if<int>(&loaded)) {
            return *status;
        }
        images.push_back(std::get<RadioImage>(loaded));
    }
    // --bytes picks the raw byte comparison; without it, the configurations are compared by
    // meaning.
    const std::vector<ConfigDifference> differences =
        line.bytes ? DiffBytes(images[0], images[1]) : DiffConfigs(images[0], images[1]);
    for (const ConfigDifference& difference : differences) {
        context.out() << DifferenceLine(difference) << '\n';
    }
    return differences.empty() ? kExitOk : kExitFailure;  // as diff(1): 1 when they differ
}

namespace {

// Today's date on this machine's clock and in its time zone, as a printout is dated.
std::string today() {
    // localtime_r fills a local struct rather than a shared one. The 16-byte buffer holds
    // "YYYY-MM-DD" (10 chars) and its NUL.
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[16];
    std::strftime(text, sizeof text, "%Y-%m-%d", &local);
    return text;
}

}  // namespace

int runReport(VerbContext& context, const CommandLine& line) {
    const std::string& path = line.inputs.front();
    auto loaded = context.readImageFile(path);
    if (auto* status = std::get_if<int>(&loaded)) {
        return *status;
    }
    // Only the file name goes into the header, so "dir/radio.tw" shows as "radio.tw", beside
    // today's date and the program name with its version.
    const ReportHeader header{std::filesystem::path(path).filename().string(), today(),
                              std::string("vmprog-cli ") + VMPROG_VERSION};
    // Without --language, the report is written in English.
    const std::string html =
        ConfigReportHtml(std::get<RadioImage>(loaded), header, line.language.value_or(Language::English));
    return context.write(*line.output, std::span(reinterpret_cast<const std::uint8_t*>(html.data()), html.size()));
}

}  // namespace vm::cli
