// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QDialog>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

#include "Prompter.h"

namespace vm::test {

/**
 * Runs the event loop until a shown dialog closes itself (as a transfer window does), at most
 * timeoutMs; true when it closed. Unlike polling with short sleeps this keeps the loop busy,
 * so event-driven exchanges run at full speed.
 */
bool RunUntilClosed(QDialog& dialog, int timeoutMs);

class ScriptedPrompter;

/**
 * Scripts the prompter so that transfer windows ("cloneDialog") run until they close themselves and
 * every other dialog is cancelled; the object names of the dialogs go to `seen` when given.
 */
void LetTransfersRun(ScriptedPrompter& prompter, std::vector<QString>* seen = nullptr);

/**
 * A Prompter that records every message and file request and answers from queues: tests
 * check the exact texts and drive dialogs without a user.
 */
class ScriptedPrompter : public Prompter {
public:
    Answer ask(QWidget* parent, const Message& message) override;
    std::optional<QString> chooseOpenFile(QWidget* parent, const FileRequest& request) override;
    std::optional<QString> chooseSaveFile(QWidget* parent, const FileRequest& request) override;
    int runDialog(QDialog& dialog) override;

    std::vector<Message> messages;  ///< every message shown, in order
    std::deque<Answer> answers;     ///< answers to give; an empty queue is a test failure
    /** Runs while a message is open, before it is answered (the program's event loop may turn). */
    std::function<void(const Message&)> whileAsking;
    std::vector<FileRequest> openRequests;
    std::vector<FileRequest> saveRequests;
    std::deque<std::optional<QString>> files;  ///< paths to give file dialogs (nullopt = cancel)
    /** Drives a modal dialog: it must close the dialog (click OK, Cancel...). */
    std::function<void(QDialog&)> dialogScript;
    std::vector<QString> dialogsRun;  ///< object names of dialogs run

private:
    std::optional<QString> nextFile(const char* dialog);
};

}  // namespace vm::test
