// SPDX-License-Identifier: GPL-3.0-or-later

#include "ScriptedPrompter.h"

#include <gtest/gtest.h>

#include <QEventLoop>
#include <QTimer>

namespace vm::test {

// Answers the program's prompts from queues the test fills, and records every message, file
// request and dialog name so the test can check them afterwards. `ask` hands out queued answers in
// order. `nextFile` serves both file choosers from one queue, where an empty optional means the
// user cancelled. `runDialog` shows a modal dialog and passes it to `dialogScript`, or rejects it
// when no script is set. `LetTransfersRun` installs a script that lets "cloneDialog" drive the
// event loop for up to 60 s and rejects every other dialog. When a queue runs dry, the test fails
// and the prompt is treated as cancelled.
void LetTransfersRun(ScriptedPrompter& prompter, std::vector<QString>* seen) {
    prompter.dialogScript = [seen](QDialog& dialog) {
        if (seen != nullptr) {
            seen->push_back(dialog.objectName());
        }
        if (dialog.objectName() == QLatin1String("cloneDialog")) {
            EXPECT_TRUE(RunUntilClosed(dialog, 60000));
        } else {
            dialog.reject();
        }
    };
}

// A hidden dialog counts as already closed. Otherwise no finished signal would come, and the wait
// would run out the whole timer.
bool RunUntilClosed(QDialog& dialog, int timeoutMs) {
    if (!dialog.isVisible()) {
        return true;
    }
    // The loop quits on whichever comes first, the dialog's finished signal or the single-shot
    // guard. The result is read from visibility, so a timeout gives false.
    QEventLoop loop;
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, &loop, &QEventLoop::quit);
    QObject::connect(&dialog, &QDialog::finished, &loop, &QEventLoop::quit);
    guard.start(timeoutMs);
    loop.exec();
    return !dialog.isVisible();
}

Answer ScriptedPrompter::ask(QWidget*, const Message& message) {
    messages.push_back(message);
    // The hook runs before the queue is checked, so it also sees a message the test did not
    // expect.
    if (whileAsking) {
        whileAsking(message);
    }
    if (answers.empty()) {
        ADD_FAILURE() << "unexpected message: " << message.text.toStdString();
        return Answer::Cancel;
    }
    const Answer answer = answers.front();
    answers.pop_front();
    return answer;
}

std::optional<QString> ScriptedPrompter::nextFile(const char* dialog) {
    if (files.empty()) {
        ADD_FAILURE() << "unexpected " << dialog << " dialog";
        return std::nullopt;
    }
    // Both the flag and the path are taken from the front before `pop_front` destroys it.
    const bool cancelled = !files.front().has_value();
    const QString file = cancelled ? QString() : *files.front();
    files.pop_front();
    if (cancelled) {
        return std::nullopt;
    }
    return file;
}

std::optional<QString> ScriptedPrompter::chooseOpenFile(QWidget*, const FileRequest& request) {
    openRequests.push_back(request);
    return nextFile("open");
}

std::optional<QString> ScriptedPrompter::chooseSaveFile(QWidget*, const FileRequest& request) {
    saveRequests.push_back(request);
    return nextFile("save");
}

int ScriptedPrompter::runDialog(QDialog& dialog) {
    dialogsRun.push_back(dialog.objectName());
    dialog.show();
    if (dialogScript) {
        // The script must close the dialog. `result()` is read only after it returns, so it
        // reports how the script closed the dialog.
        dialogScript(dialog);
    } else {
        dialog.reject();
    }
    return dialog.result();
}

}  // namespace vm::test
