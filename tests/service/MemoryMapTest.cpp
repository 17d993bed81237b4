// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QtTest/QTest>
#include <functional>
#include <memory>
#include <ostream>
#include <string>

#include "Configuration.h"
#include "Document.h"
#include "ImageBytes.h"
#include "MemoryMapDialog.h"
#include "RadioImage.h"

// Readable failure messages for texts (found by argument lookup, hence global).
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace vm::test {
namespace {

// Drives the memory map dialog with real key presses and mouse clicks, and checks both what its
// grid shows and what reaches the document's image. The fixture fills an image with a byte
// pattern, loads it into a Document, and opens a MemoryMapDialog on it. The dialog's accepted
// signal stores the grid's model back through Document::edit, so the image changes only when OK is
// taken. Keys go to whichever widget holds the focus, so the helpers must run in order: go()
// focuses the grid, then a digit or Enter opens the editor, and later keys land in that editor.
// Cells map to addresses as row * 16 + column, so row 0x1F, column 0xA is byte 0x1FA (506).
std::size_t address(int row, int column) { return static_cast<std::size_t>(row * 16 + column); }

class MemoryMapTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Every byte differs from its neighbours, so a misplaced row or column shows.
        for (std::size_t a = 0; a < kImageSize; ++a) {
            // The pattern is (a * 7 + a / 256) & 0xFF: address 1 gets 0x07, and address 256 gets
            // 0x701 & 0xFF = 0x01.
            original.setByte(a, static_cast<std::uint8_t>((a * 7 + a / 256) & 0xFF));
        }
        // One known byte that the editing tests rely on: cell 1F/A shows "C8", and the value label
        // shows it in decimal as 200.
        original.setByte(address(0x1F, 0xA), 0xC8);
        open();
    }

    // Can be called again mid-test to start over: the old dialog goes first, the document is reset
    // to original as a fresh arrival, and a new dialog is built from the document's image.
    void open() {
        // Destroying the old dialog also drops its accepted connection, so an OK on the new dialog
        // runs only one store.
        window.reset();
        document.replace(Configuration::fromImage(original), Provenance{}, Document::Arrival::Fresh);
        window = std::make_unique<MemoryMapDialog>(document.image());
        // What the main window does at OK: it takes every byte of the map as one edit.
        QObject::connect(window.get(), &QDialog::accepted, [this] {
            document.edit({EditKind::MemoryMap},
                          [this](Configuration& configuration) { window->model()->store(configuration.image()); });
        });
        window->show();
        // Key clicks go to QApplication::focusWidget(), which needs an active window; if this
        // assertion fails, it returns only from open(), not from the test.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    // Looks up a child by object name; a missing child is a non-fatal failure naming it, and the
    // caller then gets nullptr.
    template <typename T>
    T* named(const char* name) const {
        T* found = window->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    QTableView* grid() const { return named<QTableView>("memoryGrid"); }
    QLineEdit* editor() const { return named<QLineEdit>("byteEditor"); }
    QModelIndex cell(int row, int column) const { return grid()->model()->index(row, column); }
    QString text(int row, int column) const { return cell(row, column).data().toString(); }

    // Moves the current cell without opening the editor and gives the grid the focus, so the next
    // key() or type() reaches the grid rather than an editor or a button.
    void go(int row, int column) {
        grid()->setCurrentIndex(cell(row, column));
        grid()->setFocus();
    }
    void key(Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(QApplication::focusWidget(), k, modifiers);
    }
    // Each key to whichever control has the focus by then, as a keyboard does: the first
    // digit on the grid opens the editor and the next goes into it.
    void type(const char* keys) {
        for (const char* k = keys; *k != '\0'; ++k) {
            QTest::keyClick(QApplication::focusWidget(), *k);
        }
    }
    // visualRect is in viewport coordinates, so the click goes to the viewport at the cell's
    // centre, not to the table widget itself.
    void clickCell(int row, int column, Qt::MouseButton button = Qt::LeftButton) {
        QTest::mouseClick(grid()->viewport(), button, Qt::NoModifier, grid()->visualRect(cell(row, column)).center());
    }
    void clickButton(const char* name) { QTest::mouseClick(named<QPushButton>(name), Qt::LeftButton); }
    std::pair<int, int> current() const { return {grid()->currentIndex().row(), grid()->currentIndex().column()}; }

    // Declared before image, which binds to document.image() while the fixture is built; members
    // are destroyed in reverse order, so the dialog goes before the document it was made from.
    Document document;
    const RadioImage& image = document.image();  // what the map's OK wrote
    RadioImage original;
    std::unique_ptr<MemoryMapDialog> window;
};

TEST_F(MemoryMapTest, ShowsEveryImageByteUnderHexHeadings) {
    // Checks the model's indexes, counts and signals for as long as the tester lives, which is the
    // whole test, and aborts the test at the first violation.
    QAbstractItemModelTester tester(grid()->model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_EQ(window->windowTitle(), "Memory Map");
    EXPECT_EQ(named<QPushButton>("okButton")->text(), "&OK");
    EXPECT_EQ(named<QPushButton>("cancelButton")->text(), "&Cancel");
    // Headers are uppercase hex without padding, so row 0x3FF reads "3FF", while cells always show
    // two digits.
    ASSERT_EQ(grid()->model()->rowCount(), 1024);
    ASSERT_EQ(grid()->model()->columnCount(), 16);
    EXPECT_EQ(grid()->model()->headerData(0, Qt::Vertical).toString(), "0");
    EXPECT_EQ(grid()->model()->headerData(0x1F, Qt::Vertical).toString(), "1F");
    EXPECT_EQ(grid()->model()->headerData(0x3FF, Qt::Vertical).toString(), "3FF");
    EXPECT_EQ(grid()->model()->headerData(0xA, Qt::Horizontal).toString(), "A");
    EXPECT_EQ(grid()->model()->headerData(0xF, Qt::Horizontal).toString(), "F");
    for (const auto& [row, column] : {std::pair{0, 0}, {0, 1}, {1, 0}, {0x12, 0x3}, {0x1F, 0xA}, {0x3FF, 0xF}}) {
        const std::uint8_t expected = original.byte(address(row, column));
        // Each cell shows its byte as two uppercase hex digits: address 1 holds 0x07 and shows
        // "07".
        EXPECT_EQ(text(row, column), QStringLiteral("%1").arg(expected, 2, 16, QLatin1Char('0')).toUpper())
            << row << "," << column;
    }
    // Opens on the first cell, editor hidden.
    EXPECT_EQ(current(), std::make_pair(0, 0));
    EXPECT_FALSE(editor()->isVisible());
    // The address of (0, 0) is row header "0" followed by column digit "0".
    EXPECT_EQ(named<QLabel>("addressLabel")->text(), "00");
}

TEST_F(MemoryMapTest, AddressAndValueFollowTheCurrentCell) {
    struct Case {
        int row, column;
        const char* addr;
    };
    // The address is the row's hex followed by one column digit: row 0x3F, column 5 gives "3F5".
    // The value label shows the byte in decimal, hence the toInt() comparison.
    for (const Case& c : {Case{0, 5, "05"}, Case{0x3F, 5, "3F5"}, Case{0x1F, 0xA, "1FA"}, Case{0x3FF, 0xF, "3FFF"}}) {
        go(c.row, c.column);
        EXPECT_EQ(named<QLabel>("addressLabel")->text(), c.addr);
        EXPECT_EQ(named<QLabel>("valueLabel")->text().toInt(), original.byte(address(c.row, c.column))) << c.addr;
    }
    go(0x1F, 9);
    key(Qt::Key_Right);  // the grid's own navigation enters the cell too
    EXPECT_EQ(named<QLabel>("addressLabel")->text(), "1FA");
    // 0xC8 at 1FA is 200 in decimal.
    EXPECT_EQ(named<QLabel>("valueLabel")->text(), "200");
}

TEST_F(MemoryMapTest, HexDigitKeysOpenTheEditorWithThatDigit) {
    struct Case {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* opened;  // nullptr: the editor stays closed
    };
    // Each case starts on cell 20/4 with the editor closed, and a case that opens the editor ends
    // with Escape. Ctrl+C opens nothing, so the copy shortcut is not taken as the digit C.
    const Case cases[] = {
        {"digit", Qt::Key_7, Qt::NoModifier, "7"},
        {"keypad digit", Qt::Key_7, Qt::KeypadModifier, "7"},
        {"letter", Qt::Key_C, Qt::NoModifier, "C"},
        {"capital", Qt::Key_C, Qt::ShiftModifier, "C"},
        {"not hex", Qt::Key_G, Qt::NoModifier, nullptr},
        {"space", Qt::Key_Space, Qt::NoModifier, nullptr},
        {"with Ctrl", Qt::Key_C, Qt::ControlModifier, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        go(0x20, 4);
        key(c.key, c.modifiers);
        if (c.opened == nullptr) {
            EXPECT_FALSE(editor()->isVisible());
            EXPECT_EQ(current(), std::make_pair(0x20, 4));
            continue;
        }
        ASSERT_TRUE(editor()->isVisible());
        EXPECT_TRUE(editor()->hasFocus());
        EXPECT_EQ(editor()->text(), c.opened);
        // The typed digit replaces the cell's text with the cursor after it and nothing selected,
        // so a second digit is appended, not overwritten.
        EXPECT_EQ(editor()->cursorPosition(), 1);
        EXPECT_FALSE(editor()->hasSelectedText());
        key(Qt::Key_Escape);
    }
}

TEST_F(MemoryMapTest, EnterAndLeftClickOpenTheEditorOverTheCellWithItsTextSelected) {
    const std::pair<const char*, std::function<void()>> openers[] = {
        {"Enter",
         [this] {
             go(0x1F, 0xA);
             key(Qt::Key_Return);
         }},
        {"left click", [this] { clickCell(0x1F, 0xA); }},
    };
    for (const auto& [name, openEditor] : openers) {
        SCOPED_TRACE(name);
        openEditor();
        ASSERT_TRUE(editor()->isVisible());
        EXPECT_TRUE(editor()->hasFocus());
        // The editor covers the cell exactly and starts with the whole text selected, so the first
        // digit typed replaces it.
        EXPECT_EQ(editor()->geometry(), grid()->visualRect(cell(0x1F, 0xA)));
        EXPECT_EQ(editor()->text(), "C8");
        EXPECT_EQ(editor()->selectedText(), "C8");
        key(Qt::Key_Escape);
    }
    // Only the left button opens the editor.
    clickCell(0x20, 0, Qt::RightButton);
    EXPECT_FALSE(editor()->isVisible());
}

TEST_F(MemoryMapTest, EditorTakesOnlyHexDigitsInCapitals) {
    // Non-hex text on the clipboard lets the Ctrl+V below test pasting through the editor's
    // filter.
    QGuiApplication::clipboard()->setText(QStringLiteral("zz"));
    go(0x1F, 0xA);
    key(Qt::Key_Return);  // "C8", all selected
    // 'g' is refused, and "C8" stays fully selected through it and through the paste.
    type("g");
    key(Qt::Key_V, Qt::ControlModifier);  // no way around the filter by pasting
    EXPECT_EQ(editor()->text(), "C8");
    // '1' replaces the selected "C8", 'z' is dropped, and 'f' is stored as 'F'.
    type("1zf");
    EXPECT_EQ(editor()->text(), "1F");
    type("2");  // full, nothing selected
    EXPECT_EQ(editor()->text(), "1F");
    key(Qt::Key_Backspace);
    type("a");
    EXPECT_EQ(editor()->text(), "1A");
    key(Qt::Key_Home);
    key(Qt::Key_Right, Qt::ShiftModifier);  // part selected: a digit replaces it
    type("3");
    EXPECT_EQ(editor()->text(), "3A");
    key(Qt::Key_Down);  // the grid stays under the open editor
    EXPECT_TRUE(editor()->isVisible());
    EXPECT_EQ(current(), std::make_pair(0x1F, 0xA));
    // Enter writes "3A" into the model only; the image gets 0x3A at OK.
    key(Qt::Key_Return);
    EXPECT_EQ(text(0x1F, 0xA), "3A");
    clickButton("okButton");
    EXPECT_EQ(image.byte(address(0x1F, 0xA)), 0x3A);
}

TEST_F(MemoryMapTest, LeavingTheEditorCompletesTheByte) {
    enum class Leave { ClickOk, AccessKeyOk, ClickOtherCell, Tab, Enter };
    struct Case {
        const char* name;
        const char* typed;  // on the grid; "" clears the cell's text instead
        Leave leave;
        std::uint8_t stored;
    };
    // An emptied editor commits as 0xFF and a single digit as that digit's value, so "7" stores
    // 0x07 and "b" stores 0x0B.
    const Case cases[] = {
        {"7 then OK", "7", Leave::ClickOk, 0x07},
        {"7 then Alt+O", "7", Leave::AccessKeyOk, 0x07},
        {"emptied then another cell", "", Leave::ClickOtherCell, 0xFF},
        {"b then Tab", "b", Leave::Tab, 0x0B},
        {"9 then Enter", "9", Leave::Enter, 0x09},
        {"two digits then another cell", "e4", Leave::ClickOtherCell, 0xE4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case reopens the dialog on the original bytes, so a case's OK leaves nothing behind
        // for the next case.
        open();
        go(0x1F, 0xA);
        // Enter opens the editor with "C8" selected, and Backspace deletes it, leaving the editor
        // open and empty.
        if (*c.typed == '\0') {
            key(Qt::Key_Return);
            key(Qt::Key_Backspace);
        } else {
            type(c.typed);
        }
        ASSERT_TRUE(editor()->isVisible());
        switch (c.leave) {
            case Leave::ClickOk: clickButton("okButton"); break;
            case Leave::AccessKeyOk:
                key(Qt::Key_O, Qt::AltModifier);  // the button clicks a moment later
                EXPECT_TRUE(QTest::qWaitFor([this] { return !window->isVisible(); }));
                break;
            case Leave::ClickOtherCell: clickCell(0x1F, 0); break;
            case Leave::Tab: key(Qt::Key_Tab); break;
            case Leave::Enter: key(Qt::Key_Return); break;
        }
        // The model keeps the committed text both for the cases where OK closed the dialog and for
        // those where it is still open.
        EXPECT_EQ(text(0x1F, 0xA), QStringLiteral("%1").arg(c.stored, 2, 16, QLatin1Char('0')).toUpper());
        // Tab, Enter and a click on another cell only commit the byte to the grid; OK is still
        // needed to write it to the image.
        if (window->isVisible()) {
            clickButton("okButton");
        }
        EXPECT_EQ(window->result(), QDialog::Accepted);
        RadioImage expected = original;
        expected.setByte(address(0x1F, 0xA), c.stored);
        // FirstDifference gives an empty string when the images match, so only byte 1FA may
        // differ.
        EXPECT_EQ(FirstDifference(image, expected), "");
    }
}

TEST_F(MemoryMapTest, EnterMovesRightAndWrapsOnlyBelowGridRow128) {
    struct Case {
        int row, column;  // model row k is grid row k + 1
        int nextRow, nextColumn;
    };
    // Enter twice: the first opens the editor on the cell's own text, the second commits it and
    // moves. Column 15 wraps to column 0 of the next row up to model row 126; from model row 127
    // on, the current cell stays put.
    const Case cases[] = {
        {5, 3, 5, 4},       {0, 15, 1, 0},       // grid row 1 wraps to row 2
        {126, 15, 127, 0},  {127, 15, 127, 15},  // grid row 127 wraps, 128 stays
        {199, 15, 199, 15}, {1023, 15, 1023, 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "model row " << c.row << " column " << c.column);
        go(c.row, c.column);
        key(Qt::Key_Return);
        key(Qt::Key_Return);
        EXPECT_FALSE(editor()->isVisible());
        EXPECT_TRUE(grid()->hasFocus());
        EXPECT_EQ(current(), std::make_pair(c.nextRow, c.nextColumn));
    }
    clickButton("okButton");
    EXPECT_EQ(FirstDifference(image, original), "");  // committing unchanged text changes nothing
}

TEST_F(MemoryMapTest, EscapeAndScrollingCancelTheEdit) {
    const std::pair<const char*, std::function<void()>> cancels[] = {
        {"Escape", [this] { key(Qt::Key_Escape); }},
        {"scroll", [this] { grid()->verticalScrollBar()->setValue(grid()->verticalScrollBar()->value() + 5); }},
    };
    for (const auto& [name, cancel] : cancels) {
        SCOPED_TRACE(name);
        go(0x1F, 0xA);
        type("5");
        ASSERT_EQ(editor()->text(), "5");
        cancel();
        EXPECT_FALSE(editor()->isVisible());
        EXPECT_TRUE(grid()->hasFocus());
        // The typed "5" never reached the model: the cell still shows "C8" and its value 200.
        EXPECT_EQ(text(0x1F, 0xA), "C8");
        EXPECT_EQ(named<QLabel>("valueLabel")->text(), "200");
    }
    key(Qt::Key_Escape);  // on the grid it does not throw the window away
    EXPECT_TRUE(window->isVisible());
    clickButton("okButton");
    EXPECT_EQ(FirstDifference(image, original), "");
}

// Edits only ever reach the model. Cancel rejects, so the accepted handler never runs and nothing
// is stored into the document.
TEST_F(MemoryMapTest, CancelAfterEditsLeavesTheImageUnchanged) {
    go(0, 0);
    type("a5");
    key(Qt::Key_Return);
    go(0x3FF, 0xF);
    key(Qt::Key_Return);
    key(Qt::Key_Backspace);  // left open: Cancel takes the focus and commits it to the grid
    clickButton("cancelButton");
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(window->result(), QDialog::Rejected);
    EXPECT_EQ(FirstDifference(image, original), "");
}

TEST_F(MemoryMapTest, OkWritesEveryByteBack) {
    const struct {
        int row, column;
        const char* typed;
        std::uint8_t stored;
    } edits[] = {{0, 0, "a5", 0xA5}, {0x1F, 0xA, "00", 0x00}, {0x80, 0x7, "1", 0x01}, {0x3FF, 0xF, "7e", 0x7E}};
    RadioImage expected = original;
    for (const auto& e : edits) {
        go(e.row, e.column);
        type(e.typed);
        key(Qt::Key_Return);
        expected.setByte(address(e.row, e.column), e.stored);
    }
    EXPECT_EQ(FirstDifference(image, original), "");  // nothing reaches the image before OK
    clickButton("okButton");
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(window->result(), QDialog::Accepted);
    EXPECT_EQ(FirstDifference(image, expected), "");
}

}  // namespace
}  // namespace vm::test
