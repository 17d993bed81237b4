// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QDialog>
#include <array>

#include "Language.h"
#include "PortCatalog.h"

class QButtonGroup;
class QLabel;
class QRadioButton;

namespace vm {

/**
 * The port dialog: twenty options for COM1-COM20, each with its device in small print below.
 * An option is enabled only when its device can be opened now; the current port stays selected
 * even when it cannot. The caller applies selectedPort() after OK.
 */
class PortDialog : public QDialog {
    Q_OBJECT
public:
    PortDialog(int currentPort, const PortCatalog& catalog, Language language, QWidget* parent = nullptr);

    /** The port number (1-20) of the selected option. */
    int selectedPort() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QButtonGroup* m_group;
    std::array<QRadioButton*, PortCatalog::kPortCount> m_options{};
    std::array<QLabel*, PortCatalog::kPortCount> m_devices{};
    int m_currentPort;
};

}  // namespace vm
