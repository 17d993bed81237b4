// SPDX-License-Identifier: GPL-3.0-or-later

#include "EditHistory.h"

#include <algorithm>
#include <utility>

namespace vm {

namespace {

// Changed bytes closer than this are kept in one run: a run costs more than a few equal bytes.
constexpr std::size_t kJoinGap = 8;

}  // namespace

EditHistory::EditHistory() = default;

// A reset leaves no steps and marks position 0 as saved, so atSavedState() is true until the next
// record.
void EditHistory::reset(const RadioImage& image, std::uint8_t modelCode, const Provenance& provenance) {
    m_image = image;
    m_modelCode = modelCode;
    m_provenance = provenance;
    m_steps.clear();
    m_position = 0;
    m_savedPosition = 0;
}

// Runs hold the bytes of `from`, and differences fewer than kJoinGap equal bytes apart share a
// run. With differences at 10 and 14 only, the scan resets at 14 (end 15) and stops after eight
// equal bytes, giving one five-byte run at 10.
std::vector<EditHistory::Run> EditHistory::diff(const RadioImage& from, const RadioImage& to) {
    std::vector<Run> runs;
    const auto a = from.bytes();
    const auto b = to.bytes();
    std::size_t address = 0;
    while (address < kImageSize) {
        if (a[address] == b[address]) {
            ++address;
            continue;
        }
        // A run ends after kJoinGap equal bytes in a row (or at the end of the image).
        std::size_t end = address + 1;
        std::size_t equal = 0;
        for (std::size_t i = end; i < kImageSize && equal < kJoinGap; ++i) {
            if (a[i] == b[i]) {
                ++equal;
            } else {
                equal = 0;
                end = i + 1;
            }
        }
        runs.push_back(
            Run{static_cast<std::uint16_t>(address),
                {a.begin() + static_cast<std::ptrdiff_t>(address), a.begin() + static_cast<std::ptrdiff_t>(end)}});
        address = end;
    }
    return runs;
}

// Exchanges each run's bytes with the image's, so the delta ends up holding the bytes the image
// had and a second swap undoes the first; provenance takes part only when the step stored one.
void EditHistory::swap(Delta& delta, RadioImage& image, std::uint8_t& modelCode, Provenance& provenance) {
    for (Run& run : delta.runs) {
        const auto bytes = image.range(run.address, run.bytes.size());
        std::swap_ranges(run.bytes.begin(), run.bytes.end(), bytes.begin());
    }
    std::swap(delta.modelCode, modelCode);
    if (delta.provenance) {
        std::swap(*delta.provenance, provenance);
    }
}

// Re-bases the steps on either side of the position onto the live image. Each step's far state is
// rebuilt by swapping into copies, then its runs are diffed against the live image, and its
// provenance is put back because only bytes change. The live provenance is not involved.
void EditHistory::foldPending(const RadioImage& image, std::uint8_t modelCode) {
    if (image == m_image && modelCode == m_modelCode) {
        return;
    }
    // The step that can be redone keeps leading to the state after it.
    if (m_position < m_steps.size()) {
        Delta& next = m_steps[m_position];
        RadioImage after = m_image;
        std::uint8_t afterModel = m_modelCode;
        Provenance afterProvenance = m_provenance;
        const std::optional<Provenance> kept = next.provenance;  // only the bytes are taken anew
        swap(next, after, afterModel, afterProvenance);
        next.provenance = kept;
        next.runs = diff(after, image);
        next.modelCode = afterModel;
    }
    // The step that led here now leads to the live state (before the first step, the live state
    // becomes the start).
    if (m_position > 0) {
        Delta& last = m_steps[m_position - 1];
        RadioImage before = m_image;
        std::uint8_t beforeModel = m_modelCode;
        Provenance beforeProvenance = m_provenance;
        const std::optional<Provenance> kept = last.provenance;
        swap(last, before, beforeModel, beforeProvenance);
        last.provenance = kept;
        last.runs = diff(before, image);
        last.modelCode = beforeModel;
    }
    m_image = image;
    m_modelCode = modelCode;
}

bool EditHistory::record(const EditStep& step, const RadioImage& image, std::uint8_t modelCode,
                         const Provenance& provenance) {
    if (image == m_image && modelCode == m_modelCode && provenance == m_provenance) {
        return false;
    }
    // Recording after an undo drops the redo branch; a saved position equal to the current one
    // survives it.
    m_steps.erase(m_steps.begin() + static_cast<std::ptrdiff_t>(m_position), m_steps.end());
    if (m_savedPosition > static_cast<std::ptrdiff_t>(m_position)) {
        m_savedPosition = -1;  // the saved state was among the steps just dropped
    }
    std::optional<Provenance> previous;
    if (!(provenance == m_provenance)) {
        previous = m_provenance;
    }
    // Diffing from m_image, the last recorded state, folds any unrecorded changes since then into
    // this step; a provenance is stored only when it changed.
    m_steps.push_back(Delta{step, diff(m_image, image), m_modelCode, std::move(previous)});
    m_image = image;
    m_modelCode = modelCode;
    m_provenance = provenance;
    ++m_position;
    // The oldest step is dropped and positions shift down; a saved position of 0 named the state
    // before that step, which is gone, so it becomes -1.
    if (m_steps.size() > kStepLimit) {
        m_steps.pop_front();
        --m_position;
        m_savedPosition = m_savedPosition > 0 ? m_savedPosition - 1 : -1;
    }
    return true;
}

bool EditHistory::undo(RadioImage& image, std::uint8_t& modelCode, Provenance* provenance) {
    return move(false, image, modelCode, provenance);
}

bool EditHistory::redo(RadioImage& image, std::uint8_t& modelCode, Provenance* provenance) {
    return move(true, image, modelCode, provenance);
}

bool EditHistory::move(bool forward, RadioImage& image, std::uint8_t& modelCode, Provenance* provenance) {
    if (forward ? !canRedo() : !canUndo()) {
        return false;
    }
    // Folding first keeps unrecorded edits reachable: after an undo, redo returns them.
    foldPending(image, modelCode);
    // Undo swaps the step below the position, redo the one at it; afterwards that step holds the
    // state just left, ready for the opposite move.
    swap(m_steps[forward ? m_position : m_position - 1], m_image, m_modelCode, m_provenance);
    m_position = forward ? m_position + 1 : m_position - 1;
    image = m_image;
    modelCode = m_modelCode;
    if (provenance != nullptr) {
        *provenance = m_provenance;
    }
    return true;
}

// Counts run payloads only, not container overhead or the held image.
std::size_t EditHistory::storedBytes() const {
    std::size_t total = 0;
    for (const Delta& delta : m_steps) {
        for (const Run& run : delta.runs) {
            total += run.bytes.size();
        }
    }
    return total;
}

}  // namespace vm
