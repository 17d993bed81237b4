// SPDX-License-Identifier: GPL-3.0-or-later

#include "PortDialog.h"

#include <QButtonGroup>
#include <QEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>

#include "ButtonRow.h"
#include "UiText.h"

namespace vm {

namespace {

// Builds the port selection dialog as a grid of kColumns columns: for each port number, a radio
// button with a small label under it showing the catalog's device path. An option is enabled only
// when the catalog gives it a path that PortCatalog::canOpen can open while the dialog is built,
// so construction probes every numbered device once. The button group's ids are the port numbers,
// which selectedPort reads back. Mouse releases on the device labels are filtered and passed on to
// their options.
constexpr int kColumns = 5;

}  // namespace

// currentPort is clamped to the valid range: 0 selects COM1 and 25 selects COM20.
PortDialog::PortDialog(int currentPort, const PortCatalog& catalog, Language language, QWidget* parent)
    : QDialog(parent),
      m_group(new QButtonGroup(this)),
      m_currentPort(std::clamp(currentPort, 1, PortCatalog::kPortCount)) {
    setObjectName(QStringLiteral("portDialog"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowTitle(uiText(TextId::CommunicationPort, language));

    auto* frame = new QGroupBox(uiText(TextId::CommunicationPort, language), this);
    frame->setObjectName(QStringLiteral("portGroup"));
    auto* grid = new QGridLayout(frame);
    grid->setHorizontalSpacing(18);
    grid->setVerticalSpacing(10);

    QFont small = font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    const QFontMetrics smallMetrics(small);
    // Room for the usual device names; longer ones are shortened in the middle.
    const int deviceWidth = smallMetrics.horizontalAdvance(QStringLiteral("/dev/ttyUSB00__"));
    // The device line starts where the option's caption starts.
    const int indent = style()->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth) +
                       style()->pixelMetric(QStyle::PM_RadioButtonLabelSpacing);

    for (int i = 0; i < PortCatalog::kPortCount; ++i) {
        const int number = i + 1;
        const QString path = catalog.devicePath(number);
        // Numbers without a path skip the probe and stay disabled.
        const bool usable = !path.isEmpty() && PortCatalog::canOpen(path);

        auto* option = new QRadioButton(QStringLiteral("COM%1").arg(number), frame);
        option->setObjectName(QStringLiteral("portOption%1").arg(number));
        option->setEnabled(usable);
        // The id is the port number, so checkedId gives the port directly.
        m_group->addButton(option, number);

        // Without a system device name of its own the option shows the device it stands for.
        const bool showDevice = !path.isEmpty() && path != option->text();
        auto* device = new QLabel(frame);
        device->setObjectName(QStringLiteral("deviceLabel%1").arg(number));
        device->setFont(small);
        device->setEnabled(usable);
        device->setMinimumHeight(smallMetrics.height());  // rows stay even without devices
        device->setContentsMargins(indent, 0, 0, 0);
        // The fixed width keeps the columns even; a path wider than deviceWidth is shortened in
        // the middle.
        device->setFixedWidth(deviceWidth + indent);
        if (showDevice) {
            device->setText(smallMetrics.elidedText(path, Qt::ElideMiddle, deviceWidth));
        }
        // The tooltip holds the path, with the description on a second line; a number without a
        // device gets an empty tooltip.
        QString tip = path;
        if (!catalog.description(number).isEmpty()) {
            tip += QStringLiteral("\n") + catalog.description(number);
        }
        option->setToolTip(tip);
        device->setToolTip(tip);
        device->installEventFilter(this);

        auto* cell = new QVBoxLayout;
        cell->setSpacing(0);
        cell->addWidget(option);
        cell->addWidget(device);
        // For example, i = 12 (COM13) goes to row 2, column 2.
        grid->addLayout(cell, i / kColumns, i % kColumns);
        m_options[static_cast<std::size_t>(i)] = option;
        m_devices[static_cast<std::size_t>(i)] = device;
    }
    // The current port is checked even when its option is disabled.
    m_options[static_cast<std::size_t>(m_currentPort - 1)]->setChecked(true);

    auto* ok = new QPushButton(uiText(TextId::Ok, language), this);
    ok->setObjectName(QStringLiteral("okButton"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(uiText(TextId::Cancel, language), this);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    QHBoxLayout* buttons = buttonRow({ok, cancel});

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frame);
    layout->addSpacing(6);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

int PortDialog::selectedPort() const {
    const int checked = m_group->checkedId();
    // checkedId gives -1 when no option is checked, and the dialog then falls back to the port it
    // was given.
    return checked > 0 ? checked : m_currentPort;
}

bool PortDialog::eventFilter(QObject* watched, QEvent* event) {
    // A click on a device line chooses its option, as a click on the caption does.
    if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        for (std::size_t i = 0; i < m_devices.size(); ++i) {
            // A click on the label of a disabled option falls through to the default handling;
            // otherwise it is consumed once the option is clicked.
            if (watched == m_devices[i] && m_options[i]->isEnabled()) {
                m_options[i]->click();
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace vm
