// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QPushButton>
#include <QtTest/QTest>
#include <functional>
#include <memory>

#include "AboutDialog.h"
#include "ChannelEditDialog.h"
#include "ChannelWindow.h"
#include "Configuration.h"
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
    // The demo VM40 configuration, the context and the scripted prompter are shared by every
    // factory below, so they must outlive the whole loop; the channel window is built on the same
    // document and prompter.
    const Configuration demo = DemoConfiguration(kModelVM40);
    const TextContext context;
    ScriptedPrompter prompter;
    Document document(demo, context);
    ChannelWindow channel(document, prompter);
    PtyDevice pty;
    // The port dialog is built on this path, so an empty one would leave it nothing to show; the
    // assert stops the test before any dialog is built.
    ASSERT_FALSE(pty.path().isEmpty());
    // The catalog starts with no listed ports, and the override makes the pty's path the one the
    // port dialog offers.
    PortCatalog ports(QList<SerialPortEntry>{});
    ports.setOverride(pty.path());

    // `dialog` is used only to label failures through SCOPED_TRACE, and `firstField` is the
    // objectName expected to hold the keyboard focus once the dialog is active.
    struct Case {
        const char* dialog;
        std::function<std::unique_ptr<QDialog>()> make;
        const char* firstField;
    };
    const Case cases[] = {
        {"functionSetupDialog", [&] { return std::make_unique<FunctionSetupDialog>(demo, context); },
         "startingTextField"},
        {"keyLockDialog", [&] { return std::make_unique<KeyLockDialog>(demo, context); }, "keyLockBox0"},
        {"scanDialog", [&] { return std::make_unique<ScanDialog>(demo, context); }, "scanSwitch"},
        {"emergencyDialog", [&] { return std::make_unique<EmergencyDialog>(demo, context); }, "alarmTypeList"},
        {"channelEditDialog",
         [&] {
             // The channel edit dialog gets channel 1 decoded from the demo configuration, and the
             // same index 1 is passed again alongside it.
             return std::make_unique<ChannelEditDialog>(ChannelEditValue::decode(demo, 1), demo, context, 1, prompter);
         },
         "rxFrequencyField"},
        {"modelDialog", [&] { return std::make_unique<ModelDialog>(kModelVM40, Language::English, prompter); },
         "modelList"},
        {"portDialog", [&] { return std::make_unique<PortDialog>(1, ports, Language::English); }, "portOption1"},
        {"memoryMapDialog", [&] { return std::make_unique<MemoryMapDialog>(document.image()); }, "memoryGrid"},
        {"radioInfoWindow", [&] { return std::make_unique<RadioInfoWindow>(demo.image(), Language::English); },
         "closeButton"},
        {"aboutDialog", [&] { return std::make_unique<AboutDialog>(Language::English); }, "okButton"},
    };
    // Each dialog is made by its factory inside the loop, so it is created only when its case runs
    // and deleted by the unique_ptr at the end of that iteration.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dialog);
        const std::unique_ptr<QDialog> dialog = c.make();
        dialog->show();
        dialog->activateWindow();
        // show() alone does not make a window active, and until it is active focusWidget() may be
        // null or still a widget of another window; waiting makes the focus checks below
        // meaningful.
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
        QWidget* focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr);
        EXPECT_EQ(focused->objectName().toStdString(), c.firstField);
        // Focus must sit in this dialog, so a widget with the right name in some other window does
        // not pass.
        EXPECT_EQ(focused->window(), dialog.get());
        // The dialog is closed before it is deleted, so the next case's dialog is the only one
        // left to activate.
        dialog->reject();
    }
}

// The way the fault showed: Enter, Down, Enter in the scan dialog changes the second field
// and leaves the dialog open.
TEST(DialogFocus, ScanDialogTakesEnterDownEnterInItsFields) {
    ScanDialog dialog(DemoConfiguration(kModelVM40), TextContext());
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    // The priority mode list is the field the key sequence below is expected to change.
    auto* mode = dialog.findChild<QComboBox*>("priorityModeList");
    ASSERT_NE(mode, nullptr);
    const int before = mode->currentIndex();
    // The first Enter must move focus on from the first field rather than accept the dialog; Down
    // then steps the list by one, and the second Enter again must not close the dialog.
    PressKey(&dialog, Qt::Key_Return);
    PressKey(&dialog, Qt::Key_Down);
    PressKey(&dialog, Qt::Key_Return);
    EXPECT_TRUE(dialog.isVisible());
    // result() starts at 0 and stays 0 unless the dialog is accepted, so together with isVisible
    // this shows no Enter accepted it.
    EXPECT_EQ(dialog.result(), 0);
    EXPECT_EQ(mode->currentIndex(), before + 1);
}

// Enter in the model list used to press OK at once and start a fresh image.
TEST(DialogFocus, ModelDialogTakesEnterInItsListAsMovingOn) {
    ScriptedPrompter prompter;
    ModelDialog dialog(kModelVM40, Language::English, prompter);
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    auto* model = dialog.findChild<QComboBox*>("modelList");
    // The key is sent straight to the list, so the list has to be the focused widget for this to
    // be the case a user meets.
    ASSERT_EQ(QApplication::focusWidget(), model);
    QTest::keyClick(model, Qt::Key_Return);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), 0);
    // Enter moves the focus forward to OK instead of pressing it.
    EXPECT_EQ(QApplication::focusWidget(), dialog.findChild<QPushButton*>("okButton"));  // the band list is greyed
    // An empty message list shows no model-change question was raised, so nothing was accepted.
    EXPECT_TRUE(prompter.messages.empty());
}

}  // namespace
}  // namespace vm::test
