// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>

#include "Configuration.h"
#include "EditHistory.h"
#include "TextContext.h"

namespace vm {

/**
 * The open configuration as the windows see it: the configuration itself, where it came from
 * (a file, or none), its undo history and the one answer to "does it hold unsaved work?", and
 * how it reads as text (language and number locale). It tells the windows what changed: the
 * navigation tree, the grid, the caption and the status panels follow its signals, so no window
 * has to know which other windows to refresh.
 *
 * Everyone reads it; nobody changes it behind its back. There are three ways to change it:
 * - edit() runs one user change on the configuration, announces the channel rows (or the whole
 *   image) it changed and records it as one undo step;
 * - replace() puts a whole new configuration in its place (New, Open, a radio read, an import,
 *   recovered work), naming where it came from;
 * - undo() and redo() move through the history.
 */
class Document : public QObject {
    Q_OBJECT
public:
    /** How a replacing configuration arrives. */
    enum class Arrival {
        Fresh,      ///< New, Open, a backup: a fresh history, nothing unsaved
        Recovered,  ///< unsaved work restored from a recovery file: a fresh history, unsaved
        Step,       ///< a radio read, an import: one undoable step, unsaved
    };

    explicit Document(Configuration configuration = Configuration(), TextContext text = TextContext(),
                      QObject* parent = nullptr);

    const Configuration& configuration() const { return m_configuration; }
    const RadioImage& image() const { return m_configuration.image(); }
    std::uint8_t modelCode() const { return m_configuration.modelCode(); }
    const BandLimits& limits() const { return m_configuration.limits(); }

    const TextContext& text() const { return m_text; }
    Language language() const { return m_text.language(); }

    /** Where the configuration came from: the file it belongs to, or none. */
    const Provenance& provenance() const { return m_provenance; }
    /** The file the configuration belongs to; empty when it belongs to none (Save then asks). */
    QString filePath() const;
    /** True when the configuration holds changes no file holds. */
    bool isModified() const { return !m_history.atSavedState(); }
    const EditHistory& history() const { return m_history; }

    /**
     * Runs one user change on the configuration. What changed is announced (rowsChanged for the
     * channel rows it touched; a model change as modelChanged and imageReplaced) and recorded as
     * one undo step named `step`; a change that changed nothing leaves no step.
     */
    void edit(const EditStep& step, const std::function<void(Configuration&)>& change);

    /** A whole configuration takes the place of the current one, announced as imageReplaced. */
    void replace(Configuration configuration, Provenance provenance, Arrival arrival,
                 EditKind kind = EditKind::RadioRead);

    /** The configuration now belongs to the file at path (a name chosen to save it under). */
    void setFile(const QString& path);
    /** The configuration has just been written to the file at path, which it now belongs to. */
    void markSaved(const QString& path);

    /** Switches the language (the tone table's "None" follows). Announced by languageChanged. */
    void setLanguage(Language language);
    /** Switches the number locale (the CTCSS names follow); views show the image again. */
    void setLocale(NumberLocale locale);

    /**
     * Takes the last step back (redo: makes the next step again). The configuration and where it
     * came from become exactly those before (after) the step; the rows whose channels changed
     * are announced, a model change or a whole replaced configuration as imageReplaced.
     */
    void undo();
    void redo();

signals:
    /**
     * The configuration may be a new one (or reads differently now): every view reloads what it
     * shows.
     */
    void imageReplaced();
    /** Grid rows first-last (1-203) changed: views show them again. */
    void rowsChanged(int first, int last);
    /** The model code changed: the model name, the band limits. Emitted before imageReplaced. */
    void modelChanged();
    /** The interface language changed. Emitted before imageReplaced. */
    void languageChanged();
    /** A step was recorded, undone or redone, the history started afresh or was saved. */
    void historyChanged();

private:
    void announce(const Configuration& before, bool wholeImage);
    void moveInHistory(bool forward);

    Configuration m_configuration;
    TextContext m_text;
    Provenance m_provenance;
    EditHistory m_history;
};

/**
 * The runs of adjacent grid rows (1-203) whose channels differ between two images: their
 * records or their bits in the channel bitmaps.
 */
std::vector<std::pair<int, int>> ChangedChannelRows(const RadioImage& before, const RadioImage& after);

}  // namespace vm
