// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QDialog>
#include <QList>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "Language.h"
#include "LinkEvents.h"
#include "RadioImage.h"
#include "TransferPlan.h"

class QLabel;
class QPushButton;

namespace vm {

class Prompter;

/**
 * Writes one image into several radios at once, each on its own port: one row per radio with
 * its port, a progress bar, what it is doing and, at the end, its result and time. Every radio
 * has its own link session running its own transfer plan (the backup read when asked, the write
 * with its identity check and automatic retries, then the read back when verifying), all on the
 * one event loop; a row is a view of that plan. A radio that stops answering is given up at once rather
 * than asked about, so the others go on; Stop ends them all. The image is copied when the window
 * is made and never written back.
 */
class WriteSeveralDialog : public QDialog {
    Q_OBJECT
public:
    /** A radio's port: its number (COMn) and the device it is opened by. */
    struct Port {
        int number = 0;
        QString device;
    };
    /** Where a radio stands. */
    enum class Stage { Waiting, BackingUp, Writing, Verifying, Done, Failed };

    WriteSeveralDialog(const RadioImage& image, std::uint8_t modelCode, const QList<Port>& ports, bool verify,
                       Language language, Prompter& prompter, QWidget* parent = nullptr);
    ~WriteSeveralDialog() override;

    /**
     * Records each radio's exchange in a file of its own in `folder` ("<time>_COM3_write.txt").
     * False when a file cannot be made; `failedPath` and `error` then say which and why (the
     * radios whose files were made are still recorded).
     */
    bool recordTraces(const QString& folder, QString* failedPath, QString* error);

    /**
     * Each radio is read before its write and `keep` is given what it held (adopted as a read is);
     * a radio whose read fails, that is of another band or whose backup cannot be kept is not
     * written. Called before the window is shown.
     */
    void setBackupFirst(std::function<bool(const RadioImage&)> keep) { m_keepBackup = std::move(keep); }

    int radioCount() const { return static_cast<int>(m_radios.size()); }
    Stage stage(int row) const;
    /** The state text of a row, as shown. */
    QString stateText(int row) const;
    /** The line under the rows: the count while running, the summary at the end. */
    QString summaryText() const;
    /** True from the start until every radio has ended. */
    bool running() const { return m_running; }
    /** True once every radio has ended and the summary is shown. */
    bool ended() const { return m_started && !m_running; }

signals:
    /** A write reached a radio, wholly or in part (emitted once a run): time to keep a backup. */
    void writeReachedRadio();
    /** Every radio has ended; the summary is shown. */
    void runFinished();

protected:
    void showEvent(QShowEvent* event) override;
    void reject() override;

private:
    struct Radio;

    void begin();
    void startRadio(Radio& radio);
    void onStepStarted(Radio& radio, PlanStep step);
    void onVerdict(Radio& radio, const TransferVerdict& verdict);
    /** The radio stopped answering: it is given up rather than asked about. */
    void giveUp(Radio& radio);
    void setStage(Radio& radio, Stage stage, const QString& text = {});
    void showTime(Radio& radio);
    void tellWriteReachedRadio();
    void stopAll();
    void finishRun();

    RadioImage m_image;  // the image every radio gets, as it was when the window opened
    std::uint8_t m_modelCode;
    bool m_verify;
    Language m_language;
    Prompter& m_prompter;
    std::vector<std::unique_ptr<Radio>> m_radios;
    QLabel* m_summary;
    QPushButton* m_stop;
    QPushButton* m_close;
    bool m_started = false;
    bool m_running = false;
    bool m_stopping = false;
    std::function<bool(const RadioImage&)> m_keepBackup;  // set: each radio is read and kept first
    bool m_reached = false;                               // writeReachedRadio has been emitted
};

}  // namespace vm
