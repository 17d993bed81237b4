// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QDialog>
#include <QString>

#include "Language.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace vm {

/**
 * The DTMF special call: composes one autodial memory's text from the call type, the other
 * party's ID and the radio's self ID. It changes nothing itself; on OK the DTMF dialog puts
 * composed() into the memory field the user last left.
 */
class DtmfSpecialCallDialog : public QDialog {
    Q_OBJECT
public:
    DtmfSpecialCallDialog(QString selfId, Language language, QWidget* parent = nullptr);

    /** The memory text the choices give; meaningful once OK was pressed. */
    QString composed() const { return m_composed; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void typeRule();
    void leaveOtherId();

    QString m_selfId;
    QString m_composed;
    QComboBox* m_type;
    QLabel* m_otherLabel;
    QLineEdit* m_otherId;
    QPushButton* m_ok;
    QPushButton* m_cancel;
};

}  // namespace vm
