#include "Document.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "AdoptRead.h"
#include "ChannelRecord.h"

namespace vm {

Document::Document(AppState& state, QObject* parent) : QObject(parent), m_state(state) {}

bool Document::channelsLoaded() const { return (m_state.values().openWindowFlags & 1U) != 0; }

void Document::buildDefaultImage() { m_state.buildDefaultImage(); }

void Document::applyModelCode() { m_state.applyModelCode(); }

void Document::adoptImage(const RadioImage& image) { m_state.adoptImage(image); }

void Document::adoptRead(const RadioImage& staged, std::uint8_t identity) { vm::AdoptRead(m_state, staged, identity); }

void Document::loadDemoChannels() { vm::LoadDemoChannels(m_state); }

void Document::setLanguage(int language) { m_state.setLanguage(language); }

void Document::commitImage() { m_state.commitImage(); }

void Document::refreshAll() {
    if (m_state.language() != m_announcedLanguage) {
        m_announcedLanguage = m_state.language();
        emit languageChanged();
    }
    if (m_state.modelCode() != m_announcedModel) {
        m_announcedModel = m_state.modelCode();
        emit modelChanged();
    }
    emit imageReplaced();
}

void Document::editImage(const std::function<void(RadioImage&)>& edit) {
    const RadioImage before = m_state.image();
    edit(m_state.image());
    announceChangedRows(before);
}

namespace {

// A row's channel as the grid sees it: its record and its bits in both channel bitmaps.
bool sameChannel(const RadioImage& a, const RadioImage& b, int row) {
    const RecordView was = ChannelRecord(a, row);
    const RecordView now = ChannelRecord(b, row);
    if (!std::equal(was.begin(), was.end(), now.begin())) {
        return false;
    }
    const int index = row - 1;
    return !HasBitmapBits(index) ||
           (BitmapBit(a, mem::kEmptyChannelBitmap, index) == BitmapBit(b, mem::kEmptyChannelBitmap, index) &&
            BitmapBit(a, mem::kScanSkipBitmap, index) == BitmapBit(b, mem::kScanSkipBitmap, index));
}

}  // namespace

void Document::announceChangedRows(const RadioImage& before) {
    // Runs of adjacent grid rows whose channels changed. Only those rows are reloaded: the others
    // keep their texts.
    std::vector<std::pair<int, int>> runs;
    for (int row = 1; row <= kChannelRows; ++row) {
        if (sameChannel(before, m_state.image(), row)) {
            continue;
        }
        if (!runs.empty() && runs.back().second == row - 1) {
            runs.back().second = row;
        } else {
            runs.emplace_back(row, row);
        }
    }
    if (channelsLoaded()) {
        for (const auto& [first, last] : runs) {
            for (int row = first; row <= last; ++row) {
                m_channels.refreshRow(m_state, row);
            }
        }
    }
    for (const auto& [first, last] : runs) {
        emit rowsChanged(first, last);
    }
}

void Document::editRows(int first, int last, const std::function<void(ChannelTable&, AppState&)>& edit) {
    edit(m_channels, m_state);
    emit rowsChanged(first, last);
}

void Document::loadChannels() { m_channels.refreshData(m_state); }

void Document::storeChannels() { m_channels.saveData(m_state); }

void Document::storeRow(int row) { m_channels.saveRow(m_state, row); }

void Document::recordStep(const EditStep& step) {
    if (m_history.record(step, m_state.image(), m_state.modelCode())) {
        emit historyChanged();
    }
}

void Document::resetHistory() {
    m_history.reset(m_state.image(), m_state.modelCode());
    emit historyChanged();
}

void Document::markSaved() {
    m_history.markSaved();
    emit historyChanged();
}

void Document::markUnsaved() {
    m_history.forgetSaved();
    emit historyChanged();
}

void Document::undo() { moveInHistory(&EditHistory::undo); }

void Document::redo() { moveInHistory(&EditHistory::redo); }

void Document::moveInHistory(bool (EditHistory::*move)(RadioImage&, std::uint8_t&)) {
    RadioImage image = m_state.image();
    std::uint8_t model = m_state.modelCode();
    if (!(m_history.*move)(image, model)) {
        return;
    }
    const RadioImage before = std::exchange(m_state.image(), image);
    if (model != m_state.modelCode()) {
        // Another band: every row reads differently, so the whole image is announced.
        m_state.setModelCode(model);
        m_state.applyBandLimits();
        refreshAll();
    } else {
        announceChangedRows(before);
    }
    emit historyChanged();
}

}  // namespace vm
