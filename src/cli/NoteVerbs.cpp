// SPDX-License-Identifier: GPL-3.0-or-later

#include "Cli.h"
#include "CommunicationNote.h"
#include "ImageFile.h"
#include "Verbs.h"

namespace vm::cli {

// The image's communication note is written out as a note file.
int runNoteExport(VerbContext& context, const CommandLine& line) {
    auto loaded = context.readImageFile(line.inputs.front());
    if (auto* status = std::get_if<int>(&loaded)) {
        return *status;
    }
    return context.write(*line.output, EncodeNoteFile(std::get<RadioImage>(loaded)));
}

// inputs[0] is the image and inputs[1] the note file. The note is imported into the loaded image
// in place, and the image file is written only after that succeeds.
int runNoteImport(VerbContext& context, const CommandLine& line) {
    auto loaded = context.readImageFile(line.inputs[0]);
    if (auto* status = std::get_if<int>(&loaded)) {
        return *status;
    }
    auto note = context.readInputFile(line.inputs[1]);
    if (auto* status = std::get_if<int>(&note)) {
        return *status;
    }
    RadioImage& image = std::get<RadioImage>(loaded);
    // A refused file leaves the image as it was, and nothing is written.
    if (ImportNoteFile(image, std::get<Bytes>(note))) {
        return context.badFileType();
    }
    return context.write(*line.output, EncodeImageFile(image));
}

// Only entries in use are printed, so the printed indices can have gaps.
int runNote(VerbContext& context, const CommandLine& line) {
    auto loaded = context.readImageFile(line.inputs.front());
    if (auto* status = std::get_if<int>(&loaded)) {
        return *status;
    }
    const CommunicationNote note = CommunicationNote::decode(std::get<RadioImage>(loaded));
    std::ostream& out = context.out();
    for (int k = 0; k < CommunicationNote::kEntries; ++k) {
        const NoteEntry& entry = note.entries[static_cast<std::size_t>(k)];
        if (entry.inUse()) {
            // k is the entry's 0-based position in the note.
            out << k << '\t' << escapeField(entry.callId) << '\t' << escapeField(entry.name) << '\n';
        }
    }
    return kExitOk;
}

}  // namespace vm::cli
