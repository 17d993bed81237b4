// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QDialog>
#include <QList>
#include <array>

#include "Language.h"
#include "PortCatalog.h"

class QCheckBox;
class QLabel;
class QPushButton;

namespace vm {

/**
 * Chooses the ports of several radios at once: twenty check boxes for COM1-COM20, each with its
 * device in small print below, laid out as the port dialog lays out its options. A port is
 * enabled only when its device can be opened now; OK needs at least one port checked.
 */
class SeveralPortsDialog : public QDialog {
    Q_OBJECT
public:
    /** `chosen` are the port numbers checked at first (those that cannot be opened stay unchecked). */
    SeveralPortsDialog(const PortCatalog& catalog, const QList<int>& chosen, Language language,
                       QWidget* parent = nullptr);

    /** The checked port numbers (1-20), ascending. */
    QList<int> selectedPorts() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void updateOk();

    std::array<QCheckBox*, PortCatalog::kPortCount> m_checks{};
    std::array<QLabel*, PortCatalog::kPortCount> m_devices{};
    QPushButton* m_ok;
};

}  // namespace vm
