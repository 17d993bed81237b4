// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QComboBox>

namespace vm {

class ToneTable;

/**
 * The editable tone list of the channel grid and the edit dialog: every tone-table name,
 * typed entries filtered key by key (digits, ".", "D", "I"/"N", Backspace), Escape back to the
 * text it had when it took the focus, Enter reported to the owner.
 */
class ToneCombo : public QComboBox {
    Q_OBJECT
public:
    explicit ToneCombo(QWidget* parent = nullptr);

    /** Fills the list with the tone table (entry 0 is the language's "None"). */
    void setTones(const ToneTable& tones);
    /** The text it had when it last took the focus (or was last set with rememberText). */
    const QString& textAtFocus() const { return m_textAtFocus; }
    void rememberText() { m_textAtFocus = currentText(); }

signals:
    void enterPressed();
    void escapePressed();
    void keyTyped();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    QString m_textAtFocus;
    bool m_pickedInList = false;
};

}  // namespace vm
