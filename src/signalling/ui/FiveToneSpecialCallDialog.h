// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QDialog>
#include <QString>

#include "FiveToneSpecialCall.h"
#include "Language.h"

class QComboBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace vm {

class Prompter;

/**
 * What the two 5-tone special-call dialogs share: the call type and, by type, the data call's ID
 * and message or the ANI's ID and separator. IDs are checked when left and on OK; a wrong one is
 * reported and keeps the dialog open. Neither dialog touches the image.
 */
class FiveToneSpecialCallDialog : public QDialog {
    Q_OBJECT
public:
    /** The choices as the fields hold them now. */
    FiveToneSpecialCall choices() const;

protected:
    FiveToneSpecialCallDialog(Language language, Prompter& prompter, QWidget* parent);

    /** Adds a row above the call type (the heading or the code number). */
    QGridLayout* headRows() const { return m_head; }
    /** Lays out the fields and buttons and loads the starting choices; call once the head rows are in. */
    void finish();
    /** Shows a refusal under the refusal title with a warning icon. */
    void refuse(const Error& error);
    /** OK with valid choices: what the dialog does with them; false keeps it open. */
    virtual bool accepted(const FiveToneSpecialCall& call) = 0;

    bool eventFilter(QObject* watched, QEvent* event) override;

    Language m_language;
    Prompter& m_prompter;

private:
    void typeRule();
    void checkIdField(QLineEdit* field);

    QGridLayout* m_head;
    QComboBox* m_type;
    QGroupBox* m_frame;
    QLabel* m_dataIdLabel;
    QLineEdit* m_dataId;
    QLabel* m_messageLabel;
    QLineEdit* m_message;
    QLabel* m_aniIdLabel;
    QLineEdit* m_aniId;
    QLabel* m_separatorLabel;
    QComboBox* m_separator;
    QPushButton* m_ok;
    QPushButton* m_cancel;
};

/**
 * The BOT/EOT special call: composes the PTT ID code of the start or the end of a transmission
 * around the self ID. On OK, code() holds it, before the code field's own rule runs over it.
 */
class BotEotCallDialog : public FiveToneSpecialCallDialog {
    Q_OBJECT
public:
    BotEotCallDialog(int target, QString selfId, Language language, Prompter& prompter, QWidget* parent = nullptr);

    /** The composed code; meaningful once OK was pressed. */
    QString code() const { return m_code; }

private:
    bool accepted(const FiveToneSpecialCall& call) override;

    QString m_selfId;
    QString m_code;
};

/** The per-code special call: turns one row of the code table into a PTT ID, ANI or data call. */
class CodeCallDialog : public FiveToneSpecialCallDialog {
    Q_OBJECT
public:
    /** `table` is the dialog's working table; `gridRow` (1-100) presets the code number. */
    CodeCallDialog(FiveToneCodeTable& table, int gridRow, Language language, Prompter& prompter,
                   QWidget* parent = nullptr);

    /** The code the special call went to; meaningful once OK was pressed. */
    int chosenCode() const;

private:
    bool accepted(const FiveToneSpecialCall& call) override;

    FiveToneCodeTable& m_table;
    QComboBox* m_code;
};

}  // namespace vm
