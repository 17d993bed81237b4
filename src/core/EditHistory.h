#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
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
};

/** One undoable step: its kind, and where the kind needs it the grid row (1-203), column and row count. */
struct EditStep {
    EditKind kind = EditKind::GridCell;
    int row = 0;
    int column = 0;
    int count = 0;
};

/**
 * The undo history of one image. It keeps the state at the current position (the image and its
 * model code) and, for each step, only the bytes the step changed: undo and redo swap those bytes
 * with the state, so a step costs what it changed and a whole-image step at most one image.
 *
 * Changes made between two steps without being recorded (the grid storing its rows at a
 * checkpoint) belong to no step of their own: a later record takes them into its step; an undo or
 * redo first makes them part of the current position's state, so undo always returns exactly the
 * state before a step and redo exactly the state after it, and redo after undo returns them.
 */
class EditHistory {
public:
    /** At most this many steps are kept; the oldest go first. */
    static constexpr std::size_t kStepLimit = 200;

    EditHistory();

    /** Starts a fresh history at this state, which counts as saved. */
    void reset(const RadioImage& image, std::uint8_t modelCode);

    /**
     * Records what changed from the current position's state to (image, modelCode) as one step,
     * dropping the steps that could have been redone. Returns false, and records nothing, when
     * nothing changed.
     */
    bool record(const EditStep& step, const RadioImage& image, std::uint8_t modelCode);

    bool canUndo() const { return m_position > 0; }
    bool canRedo() const { return m_position < m_steps.size(); }
    /** The step Undo would take back; only when canUndo(). */
    const EditStep& undoStep() const { return m_steps[m_position - 1].step; }
    /** The step Redo would make again; only when canRedo(). */
    const EditStep& redoStep() const { return m_steps[m_position].step; }

    /**
     * Takes the last step back: `image` and `modelCode` hold the live state on entry and the
     * state before the step on return. False, with both unchanged, when there is nothing to undo.
     */
    bool undo(RadioImage& image, std::uint8_t& modelCode);
    /** Makes the next step again, as undo does the other way. */
    bool redo(RadioImage& image, std::uint8_t& modelCode);

    /** The current position is what was last saved (or opened). */
    void markSaved() { m_savedPosition = static_cast<std::ptrdiff_t>(m_position); }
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
        std::uint8_t modelCode = 0;  ///< the other state's model code
    };

    static std::vector<Run> diff(const RadioImage& from, const RadioImage& to);
    static void swap(Delta& delta, RadioImage& image, std::uint8_t& modelCode);
    void foldPending(const RadioImage& image, std::uint8_t modelCode);

    RadioImage m_image;  // the state at m_position
    std::uint8_t m_modelCode = 0;
    std::deque<Delta> m_steps;
    std::size_t m_position = 0;
    std::ptrdiff_t m_savedPosition = 0;  // -1: the saved state is no longer in the history
};

}  // namespace vm
