#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QPushButton>
#include <QtTest/QTest>
#include <functional>
#include <memory>

#include "AboutDialog.h"
#include "AppState.h"
#include "ChannelEditDialog.h"
#include "ChannelWindow.h"
#include "Document.h"
#include "EmergencyDialog.h"
#include "FunctionSetupDialog.h"
#include "KeyLockDialog.h"
#include "MemoryMapDialog.h"
#include "ModelDialog.h"
#include "PortCatalog.h"
#include "PortDialog.h"
#include "PtyDevice.h"
#include "RadioInfoWindow.h"
#include "ScanDialog.h"
#include "ScriptedPrompter.h"
#include "Strings.h"
#include "UserKeys.h"

namespace vm::test {
namespace {

// Every dialog opens with the keyboard in its first field, so Enter and the arrow keys work
// on it at once.
TEST(DialogFocus, EveryDialogOpensInItsFirstField) {
    AppState state(kModelVM40);
    LoadDemoChannels(state);
    ScriptedPrompter prompter;
    Document document(state);
    ChannelWindow channel(document, prompter);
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
        {"FunctionSetupDialog", [&] { return std::make_unique<FunctionSetupDialog>(state); }, "Text1"},
        {"KeyLockDialog", [&] { return std::make_unique<KeyLockDialog>(state); }, "Check1(4)"},
        {"ScanDialog", [&] { return std::make_unique<ScanDialog>(state); }, "Combo1(0)"},
        {"EmergencyDialog", [&] { return std::make_unique<EmergencyDialog>(state); }, "Combo1(0)"},
        {"ChannelEditDialog", [&] { return std::make_unique<ChannelEditDialog>(document, prompter); }, "txtRXFreq"},
        {"ModelDialog", [&] { return std::make_unique<ModelDialog>(document, prompter); }, "Combo1(0)"},
        {"PortDialog", [&] { return std::make_unique<PortDialog>(1, ports, English); }, "Option1(0)"},
        {"MemoryMapDialog", [&] { return std::make_unique<MemoryMapDialog>(document); }, "msgMemory"},
        {"RadioInfoWindow", [&] { return std::make_unique<RadioInfoWindow>(state.image(), English); }, "Command1"},
        {"AboutDialog", [&] { return std::make_unique<AboutDialog>(English); }, "Command1"},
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
    ScanDialog dialog(state);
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
    ModelDialog dialog(document, prompter);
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
