// SPDX-License-Identifier: GPL-3.0-or-later

#include "SeveralPortsDialog.h"

#include <QCheckBox>
#include <QEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "ButtonRow.h"
#include "UiText.h"

namespace vm {

namespace {

// Five cells per grid row: port index i (number minus one) goes to row i / 5, column i % 5, so
// COM7 (i = 6) sits in row 1, column 1.
constexpr int kColumns = 5;

}  // namespace

// Builds one cell per catalog port, a check box over its device line, and only checks those
// `chosen` numbers whose device can be opened right now; OK is settled once at the end by
// updateOk.
SeveralPortsDialog::SeveralPortsDialog(const PortCatalog& catalog, const QList<int>& chosen, Language language,
                                       QWidget* parent)
    : QDialog(parent), m_ok(new QPushButton(uiText(TextId::Ok, language), this)) {
    setObjectName(QStringLiteral("severalPortsDialog"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowTitle(uiText(TextId::SeveralTitle, language));

    auto* frame = new QGroupBox(uiText(TextId::SeveralChoosePorts, language), this);
    frame->setObjectName(QStringLiteral("portGroup"));
    auto* grid = new QGridLayout(frame);
    grid->setHorizontalSpacing(18);
    grid->setVerticalSpacing(10);

    QFont small = font();
    // The device lines use a font at 85% of the dialog's point size.
    small.setPointSizeF(small.pointSizeF() * 0.85);
    const QFontMetrics smallMetrics(small);
    // Every device line gets the same width, taken from a sample path, so all cells line up; a
    // longer path is cut in the middle to fit.
    const int deviceWidth = smallMetrics.horizontalAdvance(QStringLiteral("/dev/ttyUSB00__"));
    // Indicator width plus label spacing moves the device text under the caption text rather than
    // under the box.
    const int indent =
        style()->pixelMetric(QStyle::PM_IndicatorWidth) + style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing);

    for (int i = 0; i < PortCatalog::kPortCount; ++i) {
        const int number = i + 1;
        const QString path = catalog.devicePath(number);
        // Usability is judged once, while the dialog is built, and is not refreshed while it stays
        // open.
        const bool usable = !path.isEmpty() && PortCatalog::canOpen(path);

        auto* check = new QCheckBox(QStringLiteral("COM%1").arg(number), frame);
        check->setObjectName(QStringLiteral("portBox%1").arg(number));
        check->setEnabled(usable);
        // A chosen port that is unusable stays unchecked and disabled, so it never comes back
        // through selectedPorts.
        check->setChecked(usable && chosen.contains(number));
        connect(check, &QCheckBox::toggled, this, &SeveralPortsDialog::updateOk);

        auto* device = new QLabel(frame);
        device->setObjectName(QStringLiteral("deviceLabel%1").arg(number));
        device->setFont(small);
        device->setEnabled(usable);
        device->setMinimumHeight(smallMetrics.height());
        device->setContentsMargins(indent, 0, 0, 0);
        device->setFixedWidth(deviceWidth + indent);
        // The device line stays empty when there is no path, or when the path reads the same as
        // the caption (a path "COM3" under "COM3"), so nothing is printed twice.
        if (!path.isEmpty() && path != check->text()) {
            device->setText(smallMetrics.elidedText(path, Qt::ElideMiddle, deviceWidth));
        }
        // The tip is the path, plus the catalog description on a second line when there is one; a
        // port with neither gets an empty tip.
        QString tip = path;
        if (!catalog.description(number).isEmpty()) {
            tip += QStringLiteral("\n") + catalog.description(number);
        }
        check->setToolTip(tip);
        device->setToolTip(tip);
        // Routes clicks on the device line through eventFilter, which toggles the matching box.
        device->installEventFilter(this);

        auto* cell = new QVBoxLayout;
        cell->setSpacing(0);
        cell->addWidget(check);
        cell->addWidget(device);
        grid->addLayout(cell, i / kColumns, i % kColumns);
        // Both arrays are indexed by number minus one; selectedPorts and eventFilter depend on box
        // i and label i belonging to the same port.
        m_checks[static_cast<std::size_t>(i)] = check;
        m_devices[static_cast<std::size_t>(i)] = device;
    }

    m_ok->setObjectName(QStringLiteral("okButton"));
    m_ok->setDefault(true);
    auto* cancel = new QPushButton(uiText(TextId::Cancel, language), this);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frame);
    layout->addSpacing(6);
    layout->addLayout(buttonRow({m_ok, cancel}));
    // The dialog takes its layout's size and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // Called once here so that OK starts disabled when none of the chosen ports is usable.
    updateOk();
}

QList<int> SeveralPortsDialog::selectedPorts() const {
    QList<int> ports;
    for (std::size_t i = 0; i < m_checks.size(); ++i) {
        // The walk goes by index, so the list comes out ascending; a disabled box never counts.
        if (m_checks[i]->isEnabled() && m_checks[i]->isChecked()) {
            ports.append(static_cast<int>(i) + 1);
        }
    }
    return ports;
}

// OK is enabled exactly when at least one usable port is checked.
void SeveralPortsDialog::updateOk() { m_ok->setEnabled(!selectedPorts().isEmpty()); }

bool SeveralPortsDialog::eventFilter(QObject* watched, QEvent* event) {
    // A click on a device line toggles its port, as a click on the caption does.
    if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        for (std::size_t i = 0; i < m_devices.size(); ++i) {
            if (watched == m_devices[i] && m_checks[i]->isEnabled()) {
                // click() rather than setChecked, so toggled fires and updateOk runs as it would
                // for a real click; returning true keeps the label from handling the release. A
                // disabled port's line falls through to the base filter.
                m_checks[i]->click();
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace vm
