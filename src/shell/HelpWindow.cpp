// SPDX-License-Identifier: GPL-3.0-or-later

#include "HelpWindow.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

#include "UiText.h"

namespace vm {

// Qt::Window makes it a top-level window even though it has a parent. The browser is its only
// content and fills it with no margins. Links to outside pages open in the desktop's browser
// instead of here.
HelpWindow::HelpWindow(QWidget* parent) : QWidget(parent, Qt::Window), m_browser(new QTextBrowser(this)) {
    setObjectName(QStringLiteral("helpWindow"));
    m_browser->setObjectName(QStringLiteral("helpBrowser"));
    m_browser->setOpenExternalLinks(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_browser);
    resize(760, 640);
}

void HelpWindow::showTopic(Language language, const QString& topic) {
    // Chinese uses the zh pages; every other language uses en.
    const QString folder = language == Language::Chinese ? QStringLiteral(":/help/zh") : QStringLiteral(":/help/en");
    m_browser->setSearchPaths({folder});
    // Clearing the history means Back cannot return to a page of another topic or language. The
    // source then reads, for example, "qrc:/help/en/Files.htm".
    m_browser->clearHistory();
    m_browser->setSource(QUrl(QStringLiteral("qrc") + folder + QLatin1Char('/') + topic));
    setWindowTitle(uiText(TextId::HelpTitle, language));
}

}  // namespace vm
