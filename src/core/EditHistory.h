// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "RadioImage.h"

namespace vm {

/** What a user did to the image, as the Undo and Redo commands name it. */
enum class EditKind {
    GridCell,     ///< a committed grid cell: row and column
    ChannelEdit,  ///< the channel edit dialog: row
    FunctionSetup,
    KeyLock,
    Scan,
    Emergency,
    Dtmf,
    TwoTone,
    FiveTone,
    Note,
    MemoryMap,
    DemoData,
    ModelChange,
    EmbeddedMessage,
    Paste,
    Cut,
    DeleteRows,
    InsertRow,
    MoveUp,
    MoveDown,
    SortByFrequency,
    SortByName,
    CsvImport,
    RadioRead,   ///< a read from the radio replaced the configuration
    TextImport,  ///< an imported configuration text replaced it
};

/** Where a configuration came from, as the window title names it. */
struct Provenance {
    enum class Kind : std::uint8_t {
        Untitled,  ///< new, or a copy that belongs to no file (a backup)
        File,      ///< the file at path
        Radio,     ///< read from a radio, in no file yet
        Text,      ///< imported from a configuration text, in no file yet
    };
    Kind kind = Kind::Untitled;
    std::string path;  ///< the file, for Kind::File

    friend bool operator==(const Provenance&, const Provenance&) = default;
};

/** One undoable step: its kind, and where the kind needs it the grid row (1-203), column and row count. */
struct EditStep {
    EditKind kind = EditKind::GridCell;
    int row = 0;
    int column = 0;
    int count = 0;
};

/**
 * The undo history of one image. It keeps the state at the current position (the image, its
 * model code and where it came from) and, for each step, only the bytes the step changed: undo
 * and redo swap those bytes with the state, so a step costs what it changed and a whole-image
 * step at most one image. A step that replaced the whole configuration (a radio read) also
 * swaps the provenance, so undo gives back the file the configuration belonged to.
 *
 * Changes made between two steps without being recorded belong to no step of their own: a later
 * record takes them into its step; an undo or redo first makes them part of the current
 * position's state, so undo always returns exactly the state before a step and redo exactly the
 * state after it, and redo after undo returns them.
 */
class EditHistory {
public:
    /** At most this many steps are kept; the oldest go first. */
    static constexpr std::size_t kStepLimit = 200;

    EditHistory();

    /** Starts a fresh history at this state, which counts as saved. */
    void reset(const RadioImage& image, std::uint8_t modelCode, const Provenance& provenance = {});

    /**
     * Records what changed from the current position's state to (image, modelCode) as one step,
     * dropping the steps that could have been redone. Returns false, and records nothing, when
     * nothing changed.
     */
    bool record(const EditStep& step, const RadioImage& image, std::uint8_t modelCode,
                const Provenance& provenance = {});

    bool canUndo() const { return m_position > 0; }
    bool canRedo() const { return m_position < m_steps.size(); }
    /** The step Undo would take back; only when canUndo(). */
    const EditStep& undoStep() const { return m_steps[m_position - 1].step; }
    /** The step Redo would make again; only when canRedo(). */
    const EditStep& redoStep() const { return m_steps[m_position].step; }

    /**
     * Takes the last step back: `image` and `modelCode` hold the live state on entry and the
     * state before the step on return, as does `provenance` when given. False, with all unchanged,
     * when there is nothing to undo.
     */
    bool undo(RadioImage& image, std::uint8_t& modelCode, Provenance* provenance = nullptr);
    /** Makes the next step again, as undo does the other way. */
    bool redo(RadioImage& image, std::uint8_t& modelCode, Provenance* provenance = nullptr);

    /** The current position is what was last saved (or opened). */
    void markSaved() { m_savedPosition = static_cast<std::ptrdiff_t>(m_position); }
    /** The current state now belongs to another file (Save As), without a step of its own. */
    void rename(const Provenance& provenance) { m_provenance = provenance; }
    /** No position is saved: the work exists in no file. */
    void forgetSaved() { m_savedPosition = -1; }
    /** True while the position is the saved one; false once the saved state left the history. */
    bool atSavedState() const { return m_savedPosition == static_cast<std::ptrdiff_t>(m_position); }

    std::size_t stepCount() const { return m_steps.size(); }
    std::size_t position() const { return m_position; }
    /** Bytes held by the steps (their changed bytes), for the memory the history takes. */
    std::size_t storedBytes() const;

private:
    struct Run {
        std::uint16_t address = 0;
        std::vector<std::uint8_t> bytes;  ///< the other state's bytes at address on
    };
    struct Delta {
        EditStep step;
        std::vector<Run> runs;
        std::uint8_t modelCode = 0;            ///< the other state's model code
        std::optional<Provenance> provenance;  ///< the other state's provenance, where the step changed it
    };

    static std::vector<Run> diff(const RadioImage& from, const RadioImage& to);
    static void swap(Delta& delta, RadioImage& image, std::uint8_t& modelCode, Provenance& provenance);
    void foldPending(const RadioImage& image, std::uint8_t modelCode);
    bool move(bool forward, RadioImage& image, std::uint8_t& modelCode, Provenance* provenance);

    RadioImage m_image;  // the state at m_position
    std::uint8_t m_modelCode = 0;
    Provenance m_provenance;
    std::deque<Delta> m_steps;
    std::size_t m_position = 0;
    std::ptrdiff_t m_savedPosition = 0;  // -1: the saved state is no longer in the history
};

}  // namespace vm
