// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QDialog>
#include <QString>
#include <vector>

#include "ConfigDiff.h"
#include "Language.h"
#include "RadioImage.h"

class QLabel;
class QTreeWidget;

namespace vm {

/**
 * File → Compare With…: what differs between the configuration being edited and another one
 * (a file, or the radio as just read), as a tree by editor with the two values side by side.
 */
class CompareDialog : public QDialog {
    Q_OBJECT
public:
    CompareDialog(const RadioImage& current, const RadioImage& other, const QString& otherName, Language language,
                  QWidget* parent = nullptr);

    QTreeWidget* tree() const { return m_tree; }
    /** "Differences: 3" or "The configurations are the same." */
    QString summary() const;
    const std::vector<ConfigDifference>& differences() const { return m_differences; }

private:
    std::vector<ConfigDifference> m_differences;
    QTreeWidget* m_tree;
    QLabel* m_summary;
    Language m_summaryLanguage = Language::English;
};

}  // namespace vm
