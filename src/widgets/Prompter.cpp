// SPDX-License-Identifier: GPL-3.0-or-later

#include "Prompter.h"

#include <QDialog>
#include <QFileDialog>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QSpacerItem>
#include <QStyle>

namespace vm {

namespace {

QMessageBox::Icon toQt(MessageIcon icon) {
    switch (icon) {
        case MessageIcon::Information: return QMessageBox::Information;
        case MessageIcon::Warning: return QMessageBox::Warning;
        case MessageIcon::Critical: return QMessageBox::Critical;
        case MessageIcon::Question: return QMessageBox::Question;
        // None, like any value the switch does not list, ends in NoIcon below.
        case MessageIcon::None: break;
    }
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButton toQt(Answer answer) {
    switch (answer) {
        case Answer::Ok: return QMessageBox::Ok;
        case Answer::Cancel: return QMessageBox::Cancel;
        case Answer::Yes: return QMessageBox::Yes;
        case Answer::No: return QMessageBox::No;
        case Answer::Retry: return QMessageBox::Retry;
    }
    // This fallback is reached only for a value outside the enumeration.
    return QMessageBox::Ok;
}

QMessageBox::StandardButtons toQt(MessageButtons buttons) {
    switch (buttons) {
        case MessageButtons::Ok: return QMessageBox::Ok;
        case MessageButtons::OkCancel: return QMessageBox::Ok | QMessageBox::Cancel;
        case MessageButtons::YesNo: return QMessageBox::Yes | QMessageBox::No;
        case MessageButtons::YesNoCancel: return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
        case MessageButtons::RetryCancel: return QMessageBox::Retry | QMessageBox::Cancel;
    }
    return QMessageBox::Ok;
}

}  // namespace

// The box is returned unshown and owned by the caller, who may adjust it further before running
// it.
std::unique_ptr<QMessageBox> QtPrompter::buildMessageBox(QWidget* parent, const Message& message) {
    auto box =
        std::make_unique<QMessageBox>(toQt(message.icon), message.title, message.text, toQt(message.buttons), parent);
    box->setDefaultButton(toQt(message.defaultAnswer));
    // A message box sizes itself to its text, so the window manager would cut a longer title
    // short. A strut across the box keeps room for the title in a bold face beside the window
    // icon and up to three title-bar buttons.
    if (auto* grid = qobject_cast<QGridLayout*>(box->layout())) {
        QFont titleFont = box->font();
        titleFont.setBold(true);
        const int button = box->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, box.get());
        // For example, a title 200 pixels wide in bold with a title bar 20 pixels high needs 280
        // pixels.
        const int width = QFontMetrics(titleFont).horizontalAdvance(message.title) + 4 * button;
        // The spacer goes in a new bottom row spanning every column. It is zero high, so it widens
        // the box without making it taller.
        grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Minimum), grid->rowCount(), 0, 1,
                      grid->columnCount());
    }
    return box;
}

Answer QtPrompter::ask(QWidget* parent, const Message& message) {
    const std::unique_ptr<QMessageBox> box = buildMessageBox(parent, message);
    // exec returns the standard button that was clicked. Cancel, Escape and closing the window all
    // end in Answer::Cancel.
    switch (box->exec()) {
        case QMessageBox::Ok: return Answer::Ok;
        case QMessageBox::Yes: return Answer::Yes;
        case QMessageBox::No: return Answer::No;
        case QMessageBox::Retry: return Answer::Retry;
        default: return Answer::Cancel;
    }
}

std::optional<QString> QtPrompter::chooseOpenFile(QWidget* parent, const FileRequest& request) {
    QFileDialog dialog(parent, request.title, request.proposedName, request.filter);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // ExistingFile accepts only a file that already exists.
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setOption(QFileDialog::ReadOnly, false);
    // A rejected dialog and an empty selection both give no file.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    return dialog.selectedFiles().constFirst();
}

std::optional<QString> QtPrompter::chooseSaveFile(QWidget* parent, const FileRequest& request) {
    QFileDialog dialog(parent, request.title, request.proposedName, request.filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // The default suffix is appended when the name typed has none.
    dialog.setDefaultSuffix(request.defaultSuffix);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    return dialog.selectedFiles().constFirst();
}

// This returns the dialog's result code, such as QDialog::Accepted.
int QtPrompter::runDialog(QDialog& dialog) { return dialog.exec(); }

}  // namespace vm
