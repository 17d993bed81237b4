// SPDX-License-Identifier: GPL-3.0-or-later

#include "ChannelCsv.h"
#include "Cli.h"
#include "Configuration.h"
#include "ImageFile.h"
#include "Strings.h"
#include "Verbs.h"

namespace vm::cli {

namespace {

// One line per row, in file order, each accepted row's notes indented beneath it.
void printReport(std::ostream& out, const CsvImport& import) {
    for (const CsvMessage& note : import.fileNotes) {
        out << "note: " << CsvMessageText(note, Language::English) << '\n';
    }
    auto accepted = import.accepted.begin();
    auto rejected = import.rejected.begin();
    while (accepted != import.accepted.end() || rejected != import.rejected.end()) {
        // The comparison is strict, so a rejected row with the same line number as an accepted one
        // prints first.
        if (rejected == import.rejected.end() ||
            (accepted != import.accepted.end() && accepted->line < rejected->line)) {
            out << "line " << accepted->line << ": location " << accepted->location << " accepted\n";
            for (const CsvMessage& note : accepted->notes) {
                out << "  " << CsvMessageText(note, Language::English) << '\n';
            }
            ++accepted;
        } else {
            out << "line " << rejected->line << ": rejected: " << CsvMessageText(rejected->reason, Language::English)
                << '\n';
            ++rejected;
        }
    }
    // The totals count rows only; file notes are not included.
    out << import.accepted.size() << " accepted, " << import.rejected.size() << " rejected\n";
}

}  // namespace

// readImageFile yields either the loaded image or an exit status for a failure it has already
// reported.
int runExportCsv(VerbContext& context, const CommandLine& line) {
    auto loaded = context.readImageFile(line.inputs.front());
    if (auto* status = std::get_if<int>(&loaded)) {
        return *status;
    }
    const std::string csv = WriteChannelCsv(Configuration::fromImage(std::get<RadioImage>(loaded)), TextContext());
    // The CSV text is viewed as bytes in place for the write, without being converted.
    return context.write(*line.output, std::span(reinterpret_cast<const std::uint8_t*>(csv.data()), csv.size()));
}

// inputs[0] is the image that receives the rows and inputs[1] is the CSV file. The image is read
// first, so a bad image fails before the CSV is opened.
int runImportCsv(VerbContext& context, const CommandLine& line) {
    auto loaded = context.readImageFile(line.inputs[0]);
    if (auto* status = std::get_if<int>(&loaded)) {
        return *status;
    }
    auto csv = context.readInputFile(line.inputs[1]);
    if (auto* status = std::get_if<int>(&csv)) {
        return *status;
    }
    Configuration configuration = Configuration::fromImage(std::get<RadioImage>(loaded));
    const TextContext textContext;
    const Bytes& bytes = std::get<Bytes>(csv);
    const CsvImport import = ReadChannelCsv(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                                            configuration, textContext);
    // A file-level error ends the command before any row report is printed.
    if (import.fileError) {
        return context.failure(line.inputs[1] + ": " + CsvMessageText(*import.fileError, Language::English));
    }
    // The report is normal output unless the image itself goes there.
    printReport(VerbContext::isStandardOutput(*line.output) ? context.err() : context.out(), import);
    // Without --skip-bad, a single rejected row stops the whole import. With it, only the accepted
    // rows are applied.
    if (!import.rejected.empty() && !line.skipBad) {
        return context.failure("nothing written: rows were rejected (--skip-bad imports the others)");
    }
    // The accepted rows change the configuration built from the input image, which is then encoded
    // back into an image file.
    ApplyChannelCsv(import.accepted, configuration, textContext);
    return context.write(*line.output, EncodeImageFile(configuration.image()));
}

}  // namespace vm::cli
