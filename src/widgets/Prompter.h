// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

class QDialog;
class QMessageBox;
class QWidget;

namespace vm {

/** The icon of a message box. */
enum class MessageIcon { None, Information, Warning, Critical, Question };

/** The buttons a message box offers. */
enum class MessageButtons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel };

/** The button the user chose (Cancel also for closing the box). */
enum class Answer { Ok, Cancel, Yes, No, Retry };

/** One message box, exactly as the user sees it. */
struct Message {
    QString text;
    QString title;
    MessageIcon icon = MessageIcon::None;
    MessageButtons buttons = MessageButtons::Ok;
    Answer defaultAnswer = Answer::Ok;
};

/** A request for a file name in an open or save dialog. */
struct FileRequest {
    QString title;
    QString proposedName;   ///< file name or path shown at first
    QString filter;         ///< e.g. "tw Files (*.tw)"
    QString defaultSuffix;  ///< added to a typed name without one, e.g. "tw"
};

/**
 * Everything that talks to the user or waits for them goes through here: message boxes,
 * file dialogs and modal dialogs. The program uses QtPrompter; tests install a scripted one
 * that records what was shown and answers.
 */
class Prompter {
public:
    virtual ~Prompter() = default;

    /** Shows a message box and returns the button chosen. */
    virtual Answer ask(QWidget* parent, const Message& message) = 0;
    /** Asks for an existing file to open; nullopt when cancelled. */
    virtual std::optional<QString> chooseOpenFile(QWidget* parent, const FileRequest& request) = 0;
    /** Asks for a file to save to (confirming an overwrite); nullopt when cancelled. */
    virtual std::optional<QString> chooseSaveFile(QWidget* parent, const FileRequest& request) = 0;
    /** Runs a dialog modally and returns its result (QDialog::Accepted or Rejected). */
    virtual int runDialog(QDialog& dialog) = 0;
};

/** The real thing: QMessageBox, QFileDialog and QDialog::exec. */
class QtPrompter : public Prompter {
public:
    /** The box ask() shows: title, text, icon and buttons, and wide enough for its title. */
    static std::unique_ptr<QMessageBox> buildMessageBox(QWidget* parent, const Message& message);

    Answer ask(QWidget* parent, const Message& message) override;
    std::optional<QString> chooseOpenFile(QWidget* parent, const FileRequest& request) override;
    std::optional<QString> chooseSaveFile(QWidget* parent, const FileRequest& request) override;
    int runDialog(QDialog& dialog) override;
};

}  // namespace vm
