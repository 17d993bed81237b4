#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QPushButton>
#include <QtTest/QTest>
#include <functional>
#include <memory>

#include "AppState.h"
#include "Document.h"
#include "PortCatalog.h"
#include "PtyDevice.h"
#include "ScriptedPrompter.h"
#include "Strings.h"
#include "UserKeys.h"
#include "frmAbout.h"
#include "frmChannel.h"
#include "frmComPort.h"
#include "frmEdit.h"
#include "frmEmb.h"
#include "frmEmg.h"
#include "frmMemoryMap.h"
#include "frmModel.h"
#include "frmOption.h"
#include "frmSC.h"
#include "frmkey.h"

namespace vm::test {
namespace {

// Every dialog opens with the keyboard in its first field, so Enter and the arrow keys work
// on it at once.
TEST(DialogFocus, EveryDialogOpensInItsFirstField) {
    AppState state(kModelVM40);
    LoadDemoChannels(state);
    ScriptedPrompter prompter;
    Document document(state);
    frmChannel channel(document, prompter);
    PtyDevice pty;
    ASSERT_FALSE(pty.path().isEmpty());
    PortCatalog ports(QList<SerialPortEntry>{});
    ports.setOverride(pty.path());

    struct Case {
        const char* dialog;
        std::function<std::unique_ptr<QDialog>()> make;
        const char* firstField;
    };
    const Case cases[] = {
        {"frmOption", [&] { return std::make_unique<frmOption>(state); }, "Text1"},
        {"frmkey", [&] { return std::make_unique<frmkey>(state); }, "Check1(4)"},
        {"frmSC", [&] { return std::make_unique<frmSC>(state); }, "Combo1(0)"},
        {"frmEmg", [&] { return std::make_unique<frmEmg>(state); }, "Combo1(0)"},
        {"frmEdit", [&] { return std::make_unique<frmEdit>(document, prompter); }, "txtRXFreq"},
        {"frmModel", [&] { return std::make_unique<frmModel>(document, prompter); }, "Combo1(0)"},
        {"frmComPort", [&] { return std::make_unique<frmComPort>(1, ports, English); }, "Option1(0)"},
        {"frmMemoryMap", [&] { return std::make_unique<frmMemoryMap>(document); }, "msgMemory"},
        {"frmEmb", [&] { return std::make_unique<frmEmb>(state.image(), English); }, "Command1"},
        {"frmAbout", [&] { return std::make_unique<frmAbout>(English); }, "Command1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dialog);
        const std::unique_ptr<QDialog> dialog = c.make();
        dialog->show();
        dialog->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
        QWidget* focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr);
        EXPECT_EQ(focused->objectName().toStdString(), c.firstField);
        EXPECT_EQ(focused->window(), dialog.get());
        dialog->reject();
    }
}

// The way the fault showed: Enter, Down, Enter in the scan dialog changes the second field
// and leaves the dialog open.
TEST(DialogFocus, ScanDialogTakesEnterDownEnterInItsFields) {
    AppState state(kModelVM40);
    LoadDemoChannels(state);
    frmSC dialog(state);
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    auto* mode = dialog.findChild<QComboBox*>("Combo1(1)");
    ASSERT_NE(mode, nullptr);
    const int before = mode->currentIndex();
    PressKey(&dialog, Qt::Key_Return);
    PressKey(&dialog, Qt::Key_Down);
    PressKey(&dialog, Qt::Key_Return);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), 0);
    EXPECT_EQ(mode->currentIndex(), before + 1);
}

// Enter in the model list used to press OK at once and start a fresh image.
TEST(DialogFocus, ModelDialogTakesEnterInItsListAsMovingOn) {
    AppState state(kModelVM40);
    ScriptedPrompter prompter;
    Document document(state);
    frmModel dialog(document, prompter);
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    auto* model = dialog.findChild<QComboBox*>("Combo1(0)");
    ASSERT_EQ(QApplication::focusWidget(), model);
    QTest::keyClick(model, Qt::Key_Return);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), 0);
    EXPECT_EQ(QApplication::focusWidget(), dialog.findChild<QPushButton*>("Command1"));  // the band list is greyed
    EXPECT_TRUE(prompter.messages.empty());
}

}  // namespace
}  // namespace vm::test
