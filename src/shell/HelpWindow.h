// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QWidget>

#include "Language.h"

class QTextBrowser;

namespace vm {

/** The help viewer: the program's own help pages in the current language. */
class HelpWindow : public QWidget {
    Q_OBJECT
public:
    explicit HelpWindow(QWidget* parent = nullptr);

    /** Shows a topic (e.g. "Files.htm") of the help in a language. */
    void showTopic(Language language, const QString& topic);
    QTextBrowser* browser() const { return m_browser; }

private:
    QTextBrowser* m_browser;
};

}  // namespace vm
