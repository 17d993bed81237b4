#include "Document.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "AdoptRead.h"
#include "ChannelRecord.h"

namespace vm {

Document::Document(AppState& state, QObject* parent) : QObject(parent), m_state(state) {}

bool Document::channelsLoaded() const { return (m_state.values().openWindowFlags & 1U) != 0; }

void Document::BuildDefaultImage() { m_state.BuildDefaultImage(); }

void Document::ApplyModelCode() { m_state.ApplyModelCode(); }

void Document::AdoptImage(const RadioImage& image) { m_state.AdoptImage(image); }

void Document::AdoptRead(const RadioImage& staged, std::uint8_t identity) { vm::AdoptRead(m_state, staged, identity); }

void Document::LoadDemoChannels() { vm::LoadDemoChannels(m_state); }

void Document::setLanguage(int language) { m_state.setLanguage(language); }

void Document::CommitImage() { m_state.CommitImage(); }

void Document::RefreshAll() {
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

    // Runs of adjacent grid rows whose records changed. Only those rows are reloaded: the others
    // may hold grid edits that the image has not received yet.
    std::vector<std::pair<int, int>> runs;
    for (int row = 1; row <= kChannelRows; ++row) {
        const RecordView was = ChannelRecord(before, row);
        const RecordView now = ChannelRecord(std::as_const(m_state.image()), row);
        if (std::equal(was.begin(), was.end(), now.begin())) {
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
                m_channels.RefreshRow(m_state, row);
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

void Document::loadChannels() { m_channels.RefreshData(m_state); }

void Document::storeChannels() { m_channels.SaveData(m_state); }

}  // namespace vm
