// SPDX-License-Identifier: GPL-3.0-or-later

#include "CompareDialog.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <map>
#include <optional>

#include "UiText.h"

namespace vm {

namespace {

// The editor a section of the configuration text belongs to, as the program names it elsewhere.
QString sectionName(const std::string& section, Language language) {
    // Section names missing from this map show as they are; several entries reuse texts from
    // elsewhere, e.g. "model" uses the backup list's model header.
    static const std::map<std::string, TextId> kNames = {
        {"model", TextId::BackupModel},    {"channels", TextId::ChInformation},  {"options", TextId::StepFunctionSetup},
        {"key lock", TextId::StepKeyLock}, {"scan", TextId::StepScan},           {"dtmf", TextId::StepDtmf},
        {"2-tone", TextId::StepTwoTone},   {"5-tone", TextId::StepFiveTone},     {"emergency", TextId::StepEmergency},
        {"call list", TextId::StepNote},   {"bytes", TextId::CompareOtherBytes},
    };
    const auto found = kNames.find(section);
    return found != kNames.end() ? uiText(found->second, language) : QString::fromStdString(section);
}

// The place within its section: "channels 12 power" shows as "12 power".
QString placeInSection(const ConfigDifference& difference) {
    const std::string& place = difference.place;
    // The section prefix is stripped only when place is longer than the section and starts with
    // it. The + 1 also drops the one separator after it, so "channels 12 power" in section
    // "channels" gives "12 power". A place equal to its section is shown whole.
    if (place.size() > difference.section.size() &&
        place.compare(0, difference.section.size(), difference.section) == 0) {
        return QString::fromStdString(place.substr(difference.section.size() + 1));
    }
    return QString::fromStdString(place);
}

}  // namespace

CompareDialog::CompareDialog(const RadioImage& current, const RadioImage& other, const QString& otherName,
                             Language language, QWidget* parent)
    : QDialog(parent), m_differences(DiffConfigs(current, other)) {
    setObjectName(QStringLiteral("compareDialog"));
    setWindowTitle(uiText(TextId::CompareTitle, language).arg(otherName));
    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(QStringLiteral("differenceTree"));
    m_tree->setColumnCount(3);
    // The third header is the other image's own name, so its column reads as that file.
    m_tree->setHeaderLabels({uiText(TextId::CompareItem, language), uiText(TextId::CompareThis, language), otherName});
    m_tree->setRootIsDecorated(true);
    m_tree->setUniformRowHeights(true);
    QTreeWidgetItem* group = nullptr;
    std::string groupSection;
    for (const ConfigDifference& difference : m_differences) {
        // A new top-level group starts whenever the section differs from the previous difference's
        // section. Grouping therefore follows the order DiffConfigs returns, and a section that
        // comes back after another one gets a second group.
        if (group == nullptr || difference.section != groupSection) {
            group = new QTreeWidgetItem(m_tree, {sectionName(difference.section, language)});
            group->setFirstColumnSpanned(true);
            group->setExpanded(true);
            groupSection = difference.section;
        }
        QString before = QString::fromStdString(difference.before);
        QString after = QString::fromStdString(difference.after);
        // An added item shows the "added" text in this image's column in place of a value, and a
        // removed one shows the "removed" text in the other column.
        if (difference.kind == ConfigDifference::Added) {
            before = uiText(TextId::CompareAdded, language);
        } else if (difference.kind == ConfigDifference::Removed) {
            after = uiText(TextId::CompareRemoved, language);
        }
        auto* item = new QTreeWidgetItem(group, {placeInSection(difference), before, after});
        // The tool tip carries the whole difference as one line, since the row splits it across
        // columns.
        item->setToolTip(0, QString::fromStdString(DifferenceLine(difference)));
    }
    for (int column = 0; column < 3; ++column) {
        m_tree->resizeColumnToContents(column);
    }
    // This must be set before summary() is called on the next line, because summary() reads it.
    m_summaryLanguage = language;
    m_summary = new QLabel(summary(), this);
    m_summary->setObjectName(QStringLiteral("summaryLabel"));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // The Close button takes the program's text in the chosen language instead of Qt's own
    // caption.
    buttons->button(QDialogButtonBox::Close)->setText(uiText(TextId::BackupClose, language));
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_summary);
    layout->addWidget(m_tree, 1);
    layout->addWidget(buttons);
    resize(720, 480);
}

QString CompareDialog::summary() const {
    // With no differences this shows the "same" text; otherwise %1 of the count text takes the
    // number, e.g. 3 for three differences.
    return m_differences.empty() ? uiText(TextId::CompareSame, m_summaryLanguage)
                                 : uiText(TextId::CompareCount, m_summaryLanguage).arg(m_differences.size());
}

}  // namespace vm
