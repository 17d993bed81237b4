// SPDX-License-Identifier: GPL-3.0-or-later

#include "Document.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "ChannelRecord.h"

namespace vm {

namespace {

// A row's channel as the grid sees it: its record and its bits in both channel bitmaps.
bool sameChannel(const RadioImage& a, const RadioImage& b, int row) {
    // The record bytes are compared first; the bitmap bits are checked only when the records are
    // equal.
    const RecordView was = ChannelRecord(a, row);
    const RecordView now = ChannelRecord(b, row);
    if (!std::equal(was.begin(), was.end(), now.begin())) {
        return false;
    }
    // Grid rows count from 1 and bitmap indices from 0, so row 1 is bit 0. A row without bitmap
    // bits is judged by its record alone.
    const int index = row - 1;
    return !HasBitmapBits(index) ||
           (BitmapBit(a, mem::kEmptyChannelBitmap, index) == BitmapBit(b, mem::kEmptyChannelBitmap, index) &&
            BitmapBit(a, mem::kScanSkipBitmap, index) == BitmapBit(b, mem::kScanSkipBitmap, index));
}

}  // namespace

std::vector<std::pair<int, int>> ChangedChannelRows(const RadioImage& before, const RadioImage& after) {
    std::vector<std::pair<int, int>> runs;
    for (int row = 1; row <= kChannelRows; ++row) {
        if (sameChannel(before, after, row)) {
            continue;
        }
        // Rows are visited in ascending order, so a changed row right after the last run extends
        // it: changes in rows 3, 4 and 7 give the runs (3,4) and (7,7).
        if (!runs.empty() && runs.back().second == row - 1) {
            runs.back().second = row;
        } else {
            runs.emplace_back(row, row);
        }
    }
    return runs;
}

Document::Document(Configuration configuration, TextContext text, QObject* parent)
    : QObject(parent), m_configuration(std::move(configuration)), m_text(std::move(text)) {
    // The history starts from the initial image, model code and the default provenance.
    m_history.reset(m_configuration.image(), m_configuration.modelCode(), m_provenance);
}

QString Document::filePath() const {
    return m_provenance.kind == Provenance::Kind::File ? QString::fromStdString(m_provenance.path) : QString();
}

void Document::edit(const EditStep& step, const std::function<void(Configuration&)>& change) {
    // The full copy lets a change that leaves the configuration equal emit no signal and leave no
    // undo step, and it gives announce the state to compare rows against.
    const Configuration before = m_configuration;
    change(m_configuration);
    if (m_configuration == before) {
        return;
    }
    announce(before, false);
    // record may add no step, and historyChanged is emitted only when it reports one.
    if (m_history.record(step, m_configuration.image(), m_configuration.modelCode(), m_provenance)) {
        emit historyChanged();
    }
}

void Document::replace(Configuration configuration, Provenance provenance, Arrival arrival, EditKind kind) {
    // The old configuration is kept so that announce can report a model change before the whole
    // image is announced.
    const Configuration before = std::exchange(m_configuration, std::move(configuration));
    m_provenance = std::move(provenance);
    if (arrival == Arrival::Step) {
        // Even a read that brought back the very same bytes is a step: it took the file's name.
        m_history.record(EditStep{kind}, m_configuration.image(), m_configuration.modelCode(), m_provenance);
    } else {
        // Fresh and Recovered both start a new history; Recovered then drops the saved mark so
        // that isModified reports the restored work as unsaved.
        m_history.reset(m_configuration.image(), m_configuration.modelCode(), m_provenance);
        if (arrival == Arrival::Recovered) {
            m_history.forgetSaved();
        }
    }
    announce(before, true);
    emit historyChanged();
}

void Document::setFile(const QString& path) {
    const Provenance named{Provenance::Kind::File, path.toStdString()};
    // Naming the current file again does nothing, so saving under the same name emits no extra
    // historyChanged from here.
    if (!(named == m_provenance)) {
        // The history's current state takes the new name without a step of its own.
        m_provenance = named;
        m_history.rename(m_provenance);
        emit historyChanged();
    }
}

void Document::markSaved(const QString& path) {
    setFile(path);
    m_history.markSaved();
    emit historyChanged();
}

void Document::setLanguage(Language language) {
    if (language == m_text.language()) {
        return;
    }
    m_text.setLanguage(language);
    emit languageChanged();
    emit imageReplaced();
}

void Document::setLocale(NumberLocale locale) {
    if (locale == m_text.locale()) {
        return;
    }
    m_text.setLocale(std::move(locale));
    // No languageChanged here: only CTCSS names and number texts change, so a reload of the views
    // is enough.
    emit imageReplaced();
}

void Document::announce(const Configuration& before, bool wholeImage) {
    if (before.modelCode() != m_configuration.modelCode()) {
        emit modelChanged();
        wholeImage = true;  // another band: every row reads differently
    }
    if (wholeImage) {
        emit imageReplaced();
        return;
    }
    // Only channel rows are compared, so a change outside the channel records and bitmaps emits no
    // rowsChanged.
    for (const auto& [first, last] : ChangedChannelRows(before.image(), m_configuration.image())) {
        emit rowsChanged(first, last);
    }
}

void Document::undo() { moveInHistory(false); }

void Document::redo() { moveInHistory(true); }

void Document::moveInHistory(bool forward) {
    // The history writes the target state into these copies, and the document is left as it is
    // unless it reports a move.
    RadioImage image = m_configuration.image();
    std::uint8_t model = m_configuration.modelCode();
    Provenance provenance = m_provenance;
    const bool moved = forward ? m_history.redo(image, model, &provenance) : m_history.undo(image, model, &provenance);
    if (!moved) {
        return;
    }
    const Configuration before = m_configuration;
    m_configuration.image() = image;
    m_configuration.setModelCodeOnly(model);
    // A step that changed the provenance, such as a radio read or an import, is announced as a
    // whole replacement, as replace() announced it.
    const bool replaced = !(provenance == m_provenance);
    m_provenance = std::move(provenance);
    announce(before, replaced);
    emit historyChanged();
}

}  // namespace vm
