#pragma once

#include <QObject>
#include <cstdint>
#include <functional>

#include "AppState.h"
#include "ChannelTable.h"
#include "EditHistory.h"

namespace vm {

/**
 * The open configuration as the windows see it. It wraps the application state, which stays
 * the owner of the image, its committed copy and the rest, together with the channel table,
 * the channel grid's working copy of the channel rows, and it tells the windows what changed:
 * the navigation tree, the grid, the caption and the status panels follow its signals, so no
 * window has to know which other windows to refresh.
 *
 * Windows change the image through the document, in one of two ways:
 * - whole-image changes (New, Open, demo data, a model change) and the language are made with
 *   the calls below and announced together by refreshAll, which each of those sequences calls
 *   once at its end, so each window refreshes once (a radio read is announced the same way);
 * - changes to parts of the image run inside editImage or editRows, which announce the channel
 *   rows they touched at once.
 *
 * Each finished user change is then recorded as one undo step (recordStep); undo and redo put
 * the image back exactly and announce it the same way. New, Open and a radio read start a fresh
 * history (resetHistory); whether the image holds unsaved work is the history's saved mark.
 */
class Document : public QObject {
    Q_OBJECT
public:
    explicit Document(AppState& state, QObject* parent = nullptr);

    /** The state, to read from; to change it, the calls below (or an edit run by them). */
    AppState& state() { return m_state; }
    const AppState& state() const { return m_state; }
    const RadioImage& image() const { return m_state.image(); }

    /** The channel grid's working copy of the 203 channel rows, as texts. */
    ChannelTable& channels() { return m_channels; }
    const ChannelTable& channels() const { return m_channels; }
    /**
     * True while the channel window is loaded (open-window flag bit 0). Only then is the table
     * the working copy: image edits reload the rows they change into it.
     */
    bool channelsLoaded() const;

    // Whole-image changes and the language, announced by the next refreshAll.

    /** The default image of the current model code, committed. */
    void buildDefaultImage();
    /** Band limits for the current model code, and the code into the image. */
    void applyModelCode();
    /** A loaded image (a file) becomes the current one, committed, with its model code. */
    void adoptImage(const RadioImage& image);
    /** A complete read from the radio becomes the current image, committed, with the identity as model code. */
    void adoptRead(const RadioImage& staged, std::uint8_t identity);
    /** The demonstration channels of the current model, committed. */
    void loadDemoChannels();
    /** Switches the language (the tone table's "None" follows). */
    void setLanguage(int language);
    /** The image becomes the committed copy. */
    void commitImage();

    /**
     * The main window's refresh, as an announcement: languageChanged if the language differs
     * from the last one announced, modelChanged likewise for the model code, then imageReplaced.
     */
    void refreshAll();

    // Changes to parts of the image, announced at once.

    /**
     * Runs `edit` on the image from outside the channel grid (the memory map, a settings
     * dialog). Channel rows whose records it changed are then reloaded into the channel table,
     * if it is loaded, and announced with rowsChanged, one signal per run of adjacent rows; rows
     * it left alone keep their texts, edited in the grid or not.
     */
    void editImage(const std::function<void(RadioImage&)>& edit);

    /**
     * Runs `edit` on grid rows first-last (1-203) through the channel table: it may change their
     * texts and, through the state, the record bytes and bitmap bits that go with them (a new or
     * a deleted channel). Then rowsChanged(first, last).
     */
    void editRows(int first, int last, const std::function<void(ChannelTable&, AppState&)>& edit);

    /**
     * Fills the channel table from the image (the grid's refreshData). A record outside the RX
     * band reads as an empty row and is marked empty in the bitmaps. The caller shows the rows.
     */
    void loadChannels();

    /** Writes the channel table into the image (the grid's saveData); the grid already shows it. */
    void storeChannels();
    /** Writes one row (1-203) of the channel table into the image, as storeChannels does for all. */
    void storeRow(int row);

    // Undo and redo.

    /**
     * Records what changed in the image (and the model code) since the last step as one step
     * named `step`; nothing changed, no step. Call once when a user change is complete.
     */
    void recordStep(const EditStep& step);
    /** Starts a fresh history at the current image, which counts as saved: New, Open, a radio read. */
    void resetHistory();
    /** The current image is what the file now holds. */
    void markSaved();
    /** The current image holds work that no file holds (restored unsaved work). */
    void markUnsaved();
    /** True when the image holds changes that were not saved since New, Open or a radio read. */
    bool isModified() const { return !m_history.atSavedState(); }
    const EditHistory& history() const { return m_history; }
    /**
     * Takes the last step back (redo: makes the next step again). The image and the model code
     * become exactly those before (after) the step; the rows whose channels changed are reloaded
     * and announced, a model change is announced by refreshAll.
     */
    void undo();
    void redo();

signals:
    /**
     * The image may be a new one (and, after a language switch, its texts read differently):
     * every view reloads what it shows from the state. Announced by refreshAll.
     */
    void imageReplaced();
    /** Grid rows first-last (1-203) of the channel table changed: views show them again. */
    void rowsChanged(int first, int last);
    /** The model code changed: the model name, the band limits. Announced by refreshAll. */
    void modelChanged();
    /** The interface language changed. Announced by refreshAll. */
    void languageChanged();
    /** A step was recorded, undone or redone, or the history started afresh or was saved. */
    void historyChanged();

private:
    void announceChangedRows(const RadioImage& before);
    void moveInHistory(bool (EditHistory::*move)(RadioImage&, std::uint8_t&));

    AppState& m_state;
    EditHistory m_history;
    ChannelTable m_channels;
    int m_announcedLanguage = -1;  // nothing announced yet: the first refreshAll announces all
    int m_announcedModel = -1;
};

}  // namespace vm
