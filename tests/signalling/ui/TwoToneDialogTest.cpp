// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QtTest/QTest>
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "Configuration.h"
#include "ImageBytes.h"
#include "Strings.h"
#include "TextContext.h"
#include "TwoToneDialog.h"
#include "TwoToneSettings.h"

// Readable failure messages for texts (found by argument lookup, hence global).
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace vm::test {
namespace {

using Bytes = std::vector<std::uint8_t>;

std::size_t record(int code) { return 0x0B00 + 16 * static_cast<std::size_t>(code); }

// The default image: 2-tone defaults A = 321.7, B = 928.1, C = 626.5, D = 2043.8 Hz, format
// "A-B", code 0 = 321.7 / 928.1 Hz without a name, codes 1-31 empty.
class TwoToneDialogTest : public ::testing::Test {
protected:
    void SetUp() override { state = Configuration(state.modelCode()); }

    // Defines codes in the image as if an earlier session had saved them.
    void storeCode(int code, TwoToneCode value) {
        TwoToneSettings settings = TwoToneSettings::decode(state.image());
        settings.codes[static_cast<std::size_t>(code)] = std::move(value);
        settings.encode(state.image());
    }

    void open(Language language = Language::English) {
        context.setLanguage(language);
        before = state.image();
        dialog = std::make_unique<TwoToneDialog>(state, context);
        // What the main window does at OK: it takes the configuration the dialog edited.
        QObject::connect(dialog.get(), &QDialog::accepted, [this] { state = dialog->configuration(); });
        dialog->show();
        dialog->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
    }

    template <typename T>
    T* named(const QString& name) const {
        T* found = dialog->findChild<T*>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }
    // The lists by position: three tone durations, gap, auto reset, call format, decode response.
    QComboBox* list(int n) const {
        static const char* const names[] = {"firstToneDurationList", "secondToneDurationList", "longToneDurationList",
                                            "gapTimeList",           "autoResetTimeList",      "callFormatList",
                                            "decodeResponseList"};
        return named<QComboBox>(names[n]);
    }
    // The decode frequency fields A-D by letter 0-3.
    QLineEdit* field(int letter) const {
        return named<QLineEdit>(QStringLiteral("frequencyField") + QLatin1Char(static_cast<char>('A' + letter)));
    }
    QTableView* grid() const { return named<QTableView>("codeTable"); }
    QLineEdit* editor() const { return named<QLineEdit>("codeEditor"); }
    QModelIndex cell(int code, int column) const { return grid()->model()->index(code, column); }
    QString text(int code, int column) const { return cell(code, column).data().toString(); }
    std::pair<int, int> current() const { return {grid()->currentIndex().row(), grid()->currentIndex().column()}; }

    void showTab(int index) {
        QTabBar* bar = named<QTabWidget>("tabs")->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
        ASSERT_EQ(named<QTabWidget>("tabs")->currentIndex(), index);
    }
    void clickButton(const char* name) { QTest::mouseClick(named<QPushButton>(name), Qt::LeftButton); }

    // Keys go to whichever control has the focus by then, as a keyboard sends them: the first
    // character on the grid opens the editor and the next ones go into it.
    void key(Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(dialog->focusWidget(), k, modifiers);
    }
    void type(const char* keys) {
        for (const char* k = keys; *k != '\0'; ++k) {
            QTest::keyClick(dialog->focusWidget(), *k);
        }
    }

    void clickField(int letter) {
        QTest::mouseClick(field(letter), Qt::LeftButton);
        QCoreApplication::processEvents();  // the selection made once the click is through
    }
    void go(int code, int column) {
        grid()->setCurrentIndex(cell(code, column));
        grid()->setFocus();
    }
    void clickCell(int code, int column) {
        QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, grid()->visualRect(cell(code, column)).center());
    }

    // Chooses an entry with the keyboard, as a user does.
    static void choose(QComboBox* combo, int index) {
        combo->setFocus();
        QTest::keyClick(combo, Qt::Key_Home);
        for (int i = 0; i < index; ++i) {
            QTest::keyClick(combo, Qt::Key_Down);
        }
        ASSERT_EQ(combo->currentIndex(), index);
    }

    // Enabled state of A-D as a text like "1100".
    std::string enabledFrequencies() const {
        std::string flags;
        for (int letter = 0; letter < 4; ++letter) {
            flags += field(letter)->isEnabled() ? '1' : '0';
        }
        return flags;
    }

    Bytes bytesAt(std::size_t address, std::size_t count) const { return BytesAt(state.image(), address, count); }

    Configuration state{kModelVM40};
    TextContext context;
    RadioImage before;
    std::unique_ptr<TwoToneDialog> dialog;
};

TEST_F(TwoToneDialogTest, OkWithoutEditsWritesOnlyWhatTheDefaultImageLacks) {
    open();
    EXPECT_EQ(dialog->focusWidget(), list(0));
    clickButton("okButton");
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    // The default image divides by 321.7 Hz (1865) where saving divides by the rounded tone,
    // 322 Hz (1863), and leaves the records of the empty codes 0x00 where saving marks their
    // tones absent with 0xFF. No other byte changes.
    RadioImage expected = before;
    ASSERT_EQ(expected.byte(0x0B00), 0x49);
    expected.setByte(0x0B00, 0x47);
    for (int code = 1; code < 32; ++code) {
        ASSERT_EQ(BytesAt(expected, record(code), 8), Bytes(8, 0x00)) << code;
        expected.fill(record(code), 8, 0xFF);
    }
    EXPECT_EQ(FirstDifference(state.image(), expected), "");

    // Saved once, the image stays as it is.
    open();
    clickButton("okButton");
    EXPECT_EQ(FirstDifference(state.image(), before), "");
}

TEST_F(TwoToneDialogTest, LoadsTheStoredFields) {
    storeCode(3, {10000, std::nullopt, "AB"});
    state.image().setByte(0x0309, 255);  // not in the list: first entry
    state.image().setByte(0x030A, 37);
    state.image().setByte(0x030C, 150);
    state.image().setByte(0x030D, 250);
    state.image().setByte(0x030E, 0);
    state.image().setByte(0x0308, 2);
    state.image().setByte(0x0310, 0x09);  // A = 250.0 Hz, below the range
    state.image().setByte(0x0311, 0xC4);
    // Decode tones B and none: "Long B".
    for (const auto& [address, value] : {std::pair{0x0300, 0x41}, {0x0301, 0x24}, {0x0302, 0}, {0x0303, 0}}) {
        state.image().setByte(static_cast<std::size_t>(address), static_cast<std::uint8_t>(value));
    }
    open();
    EXPECT_EQ(list(0)->currentText(), "0.5");
    EXPECT_EQ(list(1)->currentText(), "3.7");
    EXPECT_EQ(list(2)->currentText(), "1.0");
    EXPECT_EQ(list(3)->currentText(), "15000");
    EXPECT_EQ(list(4)->currentText(), "25.0");
    EXPECT_FALSE(named<QCheckBox>("sideToneBox")->isChecked());
    EXPECT_EQ(list(5)->currentText(), "Long B");
    EXPECT_EQ(list(6)->currentText(), "Beep Tone & Respond");
    EXPECT_EQ(field(0)->text(), "288.0");
    EXPECT_EQ(field(1)->text(), "928.1");
    EXPECT_EQ(field(3)->text(), "2043.8");
    EXPECT_EQ(enabledFrequencies(), "0100");
    const QStringList rows[] = {{"0", "321.7", "928.1", ""}, {"1", "", "", ""}, {"3", "1000.0", "", "AB     "}};
    for (const QStringList& row : rows) {
        const int code = row[0].toInt();
        for (int column = 0; column < 4; ++column) {
            EXPECT_EQ(text(code, column), row[column]) << code << "," << column;
        }
    }
    EXPECT_EQ(text(31, 0), "31");
}

TEST_F(TwoToneDialogTest, FrequencyFieldKeepsToneCharactersAndSettlesOnLeaving) {
    open();
    showTab(1);
    struct Case {
        const char* typed;
        const char* shown;
    };
    // Leaving with Enter, which moves on to B.
    for (const Case& c : {Case{"250", "288.0"}, Case{"5000", "3116.0"}, Case{"", "288.0"}, Case{"9a28.1x", "928.1"},
                          Case{"3000.06", "3000.0"}, Case{"1234.56", "1234.5"}}) {
        clickField(0);
        ASSERT_EQ(dialog->focusWidget(), field(0));
        key(Qt::Key_Backspace);  // the whole text is selected on entering
        type(c.typed);
        key(Qt::Key_Return);
        EXPECT_EQ(dialog->focusWidget(), field(1)) << c.typed;
        EXPECT_EQ(field(0)->text(), c.shown) << c.typed;
    }
    // A paste is held to the same characters and length.
    QApplication::clipboard()->setText(QStringLiteral("x1.2e3456"));
    clickField(1);
    key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(field(1)->text(), "1.2345");
    key(Qt::Key_Tab);
    EXPECT_EQ(field(1)->text(), "288.0");
}

TEST_F(TwoToneDialogTest, TypedFrequenciesAreStoredHeldToTheirRange) {
    open();
    showTab(1);
    clickField(0);
    type("5000");
    key(Qt::Key_Return);
    type("250");  // B keeps its text until OK leaves it
    clickButton("okButton");
    EXPECT_EQ(field(1)->text(), "288.0");
    // A and B high byte first; the "A-B" decode tones low byte first with 4 800 000 / f.
    EXPECT_EQ(bytesAt(0x0310, 4), (Bytes{0x79, 0xB8, 0x0B, 0x40}));
    EXPECT_EQ(bytesAt(0x0300, 8), (Bytes{0xB8, 0x79, 0x40, 0x0B, 0x04, 0x06, 0x1A, 0x41}));
}

TEST_F(TwoToneDialogTest, TonesFollowTheNumberLocale) {
    context.setLocale({",", "."});
    open();
    EXPECT_EQ(text(0, 1), "321,7");
    go(0, 2);
    type("1000.5");  // a point is read as well
    key(Qt::Key_Return);
    EXPECT_EQ(text(0, 2), "1000,5");
    showTab(1);
    EXPECT_EQ(field(0)->text(), "321,7");
    clickField(0);
    key(Qt::Key_End);
    key(Qt::Key_Backspace);
    type("5");  // the digits of a shown tone can be changed in place
    key(Qt::Key_Return);
    EXPECT_EQ(field(0)->text(), "321,5");
    clickButton("okButton");
    EXPECT_EQ(bytesAt(0x0310, 2), (Bytes{0x0C, 0x8F}));
    EXPECT_EQ(bytesAt(record(0) + 6, 2), (Bytes{0x15, 0x27}));
}

TEST_F(TwoToneDialogTest, DecodeFormatEnablesItsTwoFrequencies) {
    open();
    showTab(1);
    EXPECT_EQ(enabledFrequencies(), "1100");
    struct Case {
        int format;
        const char* enabled;
    };
    for (const Case& c : {Case{2, "1001"}, Case{7, "0110"}, Case{11, "0011"}, Case{12, "1000"}, Case{13, "0100"},
                          Case{14, "0010"}, Case{3, "1100"}, Case{5, "0101"}}) {
        choose(list(5), c.format);
        EXPECT_EQ(enabledFrequencies(), c.enabled) << list(5)->currentText().toStdString();
    }
    // Enter from a field skips the disabled ones ("B-D").
    clickField(1);
    key(Qt::Key_Return);
    EXPECT_EQ(dialog->focusWidget(), field(3));
}

TEST_F(TwoToneDialogTest, FormatChosenStoresItsDecodeTones) {
    open();
    showTab(1);
    choose(list(5), 7);  // "C-B": C = 626.5 Hz, B = 928.1 Hz
    clickButton("okButton");
    EXPECT_EQ(bytesAt(0x0300, 8), (Bytes{0x79, 0x18, 0x41, 0x24, 0xED, 0x1D, 0x33, 0x14}));

    open();
    EXPECT_EQ(list(5)->currentText(), "C-B");
    choose(list(5), 13);  // "Long B"
    clickButton("okButton");
    EXPECT_EQ(bytesAt(0x0300, 8), (Bytes{0x41, 0x24, 0, 0, 0x33, 0x14, 0, 0}));
    open();
    EXPECT_EQ(list(5)->currentText(), "Long B");
}

TEST_F(TwoToneDialogTest, TypedCellsAreStoredAndEnterMovesOn) {
    storeCode(31, {4000, std::nullopt, ""});
    open();
    go(0, 1);
    type("1000");
    EXPECT_TRUE(editor()->isVisible());
    EXPECT_EQ(editor()->text(), "1000");
    key(Qt::Key_Return);
    EXPECT_FALSE(editor()->isVisible());
    EXPECT_EQ(text(0, 1), "1000.0");
    EXPECT_EQ(current(), std::make_pair(0, 2));
    type("5000.05");  // six characters at most: the last is refused
    key(Qt::Key_Enter);
    EXPECT_EQ(text(0, 2), "3116.0");
    EXPECT_EQ(current(), std::make_pair(0, 3));
    type("AB");
    key(Qt::Key_Return);
    EXPECT_EQ(text(0, 3), "AB");
    EXPECT_EQ(current(), std::make_pair(1, 1));  // the name ends the row

    // After the last code the next name goes on with code 0.
    go(31, 3);
    type("~z 9");
    key(Qt::Key_Return);
    EXPECT_EQ(text(31, 3), "~z 9");
    EXPECT_EQ(current(), std::make_pair(0, 1));

    clickButton("okButton");
    EXPECT_EQ(bytesAt(record(0), 15),
              (Bytes{0x58, 0x02, 0xC0, 0x00, 0x10, 0x27, 0xB8, 0x79, 'A', 'B', ' ', ' ', ' ', ' ', ' '}));
    EXPECT_EQ(bytesAt(record(31) + 8, 7), (Bytes{'~', 'z', ' ', '9', ' ', ' ', ' '}));
}

TEST_F(TwoToneDialogTest, EditorOpensWithTheCellTextSelectedAndEscapePutsItBack) {
    open();
    go(0, 1);
    key(Qt::Key_Return);
    ASSERT_TRUE(editor()->isVisible());
    EXPECT_EQ(editor()->text(), "321.7");
    EXPECT_EQ(editor()->selectedText(), "321.7");
    EXPECT_EQ(grid()->visualRect(cell(0, 1)), editor()->geometry());
    type("999");
    key(Qt::Key_Escape);
    EXPECT_FALSE(editor()->isVisible());
    EXPECT_TRUE(dialog->isVisible());  // Escape in the editor does not close the dialog
    EXPECT_EQ(text(0, 1), "321.7");
    EXPECT_EQ(dialog->focusWidget(), grid());

    // A click opens the editor too, and Escape keeps the cell after a deleted name.
    storeCode(0, {3217, 9281, "NAME"});
    open();
    clickCell(0, 3);
    ASSERT_TRUE(editor()->isVisible());
    EXPECT_EQ(editor()->selectedText(), "NAME   ");  // names are stored padded with blanks
    key(Qt::Key_Backspace);
    key(Qt::Key_Escape);
    EXPECT_EQ(text(0, 3), "NAME   ");
    clickButton("okButton");
    EXPECT_EQ(FirstDifference(state.image(), before), "");
}

TEST_F(TwoToneDialogTest, EmptyCodeIsEditedFromItsFirstTone) {
    open();
    // A click on the second tone of an empty code edits its first tone.
    clickCell(4, 2);
    ASSERT_TRUE(editor()->isVisible());
    EXPECT_EQ(current(), std::make_pair(4, 1));
    EXPECT_EQ(editor()->text(), "");
    type("700");
    // Moving the focus away commits.
    clickCell(0, 0);
    EXPECT_FALSE(editor()->isVisible());
    EXPECT_EQ(text(4, 1), "700.0");

    // Keys the column refuses open nothing; the number column is not edited.
    go(5, 3);
    type("x");
    EXPECT_FALSE(editor()->isVisible());
    go(4, 0);
    key(Qt::Key_Return);
    EXPECT_FALSE(editor()->isVisible());

    // OK commits an open editor.
    go(5, 2);
    type("4");
    EXPECT_EQ(current(), std::make_pair(5, 1));
    clickButton("okButton");
    EXPECT_EQ(bytesAt(record(4), 8), (Bytes{0x59, 0x03, 0xFF, 0xFF, 0x58, 0x1B, 0xFF, 0xFF}));
    EXPECT_EQ(bytesAt(record(5), 8), (Bytes{0x23, 0x08, 0xFF, 0xFF, 0x40, 0x0B, 0xFF, 0xFF}));
    EXPECT_EQ(state.image().byte(0x0380), 0b1100'1110);  // codes 0, 4 and 5 defined
}

TEST_F(TwoToneDialogTest, EmptyFirstToneClearsTheCodeAndOkMarksItEmpty) {
    storeCode(5, {10000, 20000, "FIVE"});
    open();
    EXPECT_EQ(state.image().byte(0x0380) & 0x20, 0);
    go(5, 1);
    key(Qt::Key_Return);
    key(Qt::Key_Backspace);
    key(Qt::Key_Return);
    for (int column = 1; column < 4; ++column) {
        EXPECT_EQ(text(5, column), "") << column;
    }
    EXPECT_EQ(text(5, 0), "5");
    clickButton("okButton");
    EXPECT_EQ(state.image().byte(0x0380), 0xFE);
    EXPECT_EQ(bytesAt(record(5), 15), (Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0}));
}

TEST_F(TwoToneDialogTest, CancelWritesNothing) {
    open();
    choose(list(3), 150);
    QCheckBox* sideTone = named<QCheckBox>("sideToneBox");
    QTest::mouseClick(sideTone, Qt::LeftButton, {}, QPoint(6, sideTone->height() / 2));
    ASSERT_FALSE(sideTone->isChecked());
    go(0, 1);
    type("500");
    key(Qt::Key_Return);
    ASSERT_EQ(text(0, 1), "500.0");
    showTab(1);
    choose(list(5), 14);
    clickField(2);
    type("1000");
    clickButton("cancelButton");
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    EXPECT_EQ(FirstDifference(state.image(), before), "");
}

TEST_F(TwoToneDialogTest, CaptionsInBothLanguages) {
    struct Case {
        Language language;
        QStringList tabs;
        QStringList labels;  // first tone duration, gap time, call format, frequencies A and D
        QString sideTone;
        QStringList header;
        QString response;
        QStringList buttons;
    };
    const Case cases[] = {
        {Language::English,
         {"Enc", "Dec"},
         {"1st Tone Duration(s)", "Gap Time(ms)", "2Tone Call Format", "ATone Frequency", "DTone Frequency"},
         "SideTone",
         {"NO.", "1stTone Freq[Hz] ", "2ndTone Freq[Hz] ", "Name"},
         "None",
         {"OK", "Cancel"}},
        {Language::Chinese,
         {"编码", "解码"},
         {"第一个音持续时间(秒)", "间隔时间(毫秒)", "2Tone解码格式", "A音频率", "D音频率"},
         "侧音",
         {"序号", "第一个音频率[Hz]", "第二个音频率[Hz]", "名称"},
         "无",
         {"确定", "取消"}},
    };
    for (const Case& c : cases) {
        open(c.language);
        EXPECT_EQ(dialog->windowTitle(), "2 Tone");
        const auto* tabs = named<QTabWidget>("tabs");
        EXPECT_EQ((QStringList{tabs->tabText(0), tabs->tabText(1)}), c.tabs);
        EXPECT_EQ((QStringList{named<QLabel>("firstToneDurationLabel")->text(), named<QLabel>("gapTimeLabel")->text(),
                               named<QLabel>("callFormatLabel")->text(), named<QLabel>("frequencyLabelA")->text(),
                               named<QLabel>("frequencyLabelD")->text()}),
                  c.labels);
        EXPECT_EQ(named<QCheckBox>("sideToneBox")->text(), c.sideTone);
        QStringList header;
        for (int column = 0; column < grid()->model()->columnCount(); ++column) {
            header << grid()->model()->headerData(column, Qt::Horizontal).toString();
            // Wide enough for its header text.
            EXPECT_GE(grid()->columnWidth(column), grid()->horizontalHeader()->sectionSizeHint(column));
        }
        EXPECT_EQ(header, c.header);
        EXPECT_EQ(grid()->model()->rowCount(), 32);
        EXPECT_EQ(list(6)->itemText(0), c.response);
        EXPECT_EQ(list(5)->itemText(14), "Long C");
        EXPECT_EQ((QStringList{named<QPushButton>("okButton")->text(), named<QPushButton>("cancelButton")->text()}),
                  c.buttons);
        QAbstractItemModelTester tester(grid()->model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    }
}

}  // namespace
}  // namespace vm::test
