// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTableView>
#include <QtTest/QTest>
#include <functional>
#include <memory>
#include <ostream>

#include "Channel.h"
#include "ChannelRows.h"
#include "ChannelTableModel.h"
#include "ChannelWindow.h"
#include "Document.h"
#include "GridView.h"
#include "ScriptedPrompter.h"
#include "Strings.h"
#include "ToneCombo.h"
#include "UserKeys.h"

namespace vm::test {
namespace {

class ChannelGridTest : public ::testing::Test {
protected:
    // Every test starts on the VM40 demo configuration. Tests that need blank rows call open again
    // with demo set to false.
    void SetUp() override { open(kModelVM40, true); }

    // Rebuilds the document and window so a test can switch model or drop the demo data midway.
    // The ASSERT inside a void helper ends only this helper on failure, not the calling test.
    void open(std::uint8_t model, bool demo) {
        // The window is reset before the document because it was built on a reference to
        // *document. Freeing the document first would leave the old window holding a dangling
        // reference while it is destroyed.
        window.reset();
        document.reset();
        document = std::make_unique<Document>(demo ? DemoConfiguration(model) : Configuration(model));
        window = std::make_unique<ChannelWindow>(*document, prompter);
        window->resize(1100, 600);
        window->show();
        window->activateWindow();
        // The helpers send keys to the focus widget, so the window must be active before the grid
        // takes focus; otherwise the first key of a test could go to no widget.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        grid()->setFocus();
    }

    QTableView* grid() const { return window->grid(); }
    // Rows here use the grid's numbering, which is one above the QModelIndex row (see click). The
    // text comes from the model, so it matches what the grid shows.
    std::string cell(int row, int column) const { return window->model()->text(row, column); }
    bool isEmptyRow(int row) const { return window->model()->isEmptyRow(row); }
    // Changes a record behind the grid's back, as another window's edit does.
    void changeRecord(int row, const std::function<void(MutableChannelView)>& change) {
        // Goes through Document::edit as a ChannelEdit of that row, so the window learns of the
        // change as it would from an outside edit and not from its own grid.
        document->edit({EditKind::ChannelEdit, row},
                       [&](Configuration& config) { change(ChannelAt(config.image(), row)); });
    }
    void setTone(int row, Kind kind, const char* name) {
        // ChannelText is built from the current configuration and text context. toneOf can then
        // turn a shown name such as "D002N" or "None" into the value EncodeTone writes into the
        // record.
        const ChannelText text(document->configuration(), document->text());
        changeRecord(row, [&](MutableChannelView record) { EncodeTone(record, kind, text.toneOf(name)); });
    }

    void go(int row, int column) {
        // setCurrentCell may leave the focus on an editor or elsewhere. Giving it back to the grid
        // makes the next key start a fresh edit from the grid.
        window->setCurrentCell(row, column);
        grid()->setFocus();
    }
    // Keys go where the user's keys would: to the widget with the focus.
    QWidget* focused() const { return QApplication::focusWidget() ? QApplication::focusWidget() : grid(); }
    void key(int k) { QTest::keyClick(focused(), static_cast<Qt::Key>(k)); }
    void type(const char* text) {
        for (const QChar c : QString::fromUtf8(text)) {
            // toLatin1 turns characters outside Latin-1 into zero; the tests type only ASCII.
            QTest::keyClick(focused(), c.toLatin1());  // the first key may move the focus to an editor
        }
    }
    void click(int row, int column, Qt::MouseButton button = Qt::LeftButton, Qt::KeyboardModifiers mods = {}) {
        // The grid row is one above the model's index row, so grid row 60 is index row 59. The
        // click lands at the cell's centre in viewport coordinates.
        const QRect rect = grid()->visualRect(window->model()->index(row - 1, column));
        QTest::mouseClick(grid()->viewport(), button, mods, rect.center());
    }
    // Reads one raw byte of the row's stored record, so tests check the encoding in the image and
    // not only the text the grid shows.
    std::uint8_t recordByte(int row, std::size_t offset) const { return ChannelRecord(document->image(), row)[offset]; }

    ScriptedPrompter prompter;
    std::unique_ptr<Document> document;
    std::unique_ptr<ChannelWindow> window;
};

TEST_F(ChannelGridTest, ModelIsAConsistentTable) {
    // In Warning mode the tester reports broken model invariants as Qt warnings for as long as it
    // lives, while the checks below run against the same model.
    QAbstractItemModelTester tester(window->model(), QAbstractItemModelTester::FailureReportingMode::Warning);
    EXPECT_EQ(window->model()->rowCount(), 203);
    EXPECT_EQ(window->model()->columnCount(), 11);
    // These are QModelIndex rows: index row 2 is what the helpers call row 3, whose RX tone column
    // shows 67.0 in the demo data.
    EXPECT_EQ(window->model()->index(2, 7).data().toString(), "67.0");
    EXPECT_EQ(window->model()->index(0, 10).data().toString(), ">>");
    EXPECT_EQ(window->model()->headerData(7, Qt::Horizontal).toString(), "QT/DQT Dec");
    EXPECT_EQ(window->model()->headerData(10, Qt::Horizontal).toString(), "More..");
}

// Row 41 is empty in the demo data. Typing "1" in column 6 jumps to RX with the editor holding
// "1", and "45.1" completes 145.1. Return stores the channel and fills the other columns with
// defaults.
TEST_F(ChannelGridTest, TypingInAnEmptyRowStartsANewChannel) {
    go(41, 6);
    key(Qt::Key_1);  // any column of an empty row moves to column 1
    ASSERT_TRUE(window->textEditor()->isVisible());
    EXPECT_EQ(window->currentColumn(), kColRx);
    EXPECT_EQ(window->textEditor()->text(), "1");
    EXPECT_EQ(window->textEditor()->cursorPosition(), 1);
    type("45.1");
    key(Qt::Key_Return);
    EXPECT_FALSE(window->textEditor()->isVisible());
    // TX copies the typed RX. Step, spacing, power, tone and signalling take their defaults for a
    // new channel.
    EXPECT_EQ(cell(41, kColRx), "145.10000");
    EXPECT_EQ(cell(41, kColTx), "145.10000");
    EXPECT_EQ(cell(41, kColStep), "2.5K");
    EXPECT_EQ(cell(41, kColSpacing), "25K");
    EXPECT_EQ(cell(41, kColPower), "High");
    EXPECT_EQ(cell(41, kColRxTone), "None");
    EXPECT_EQ(cell(41, kColSignalling), "Off");
    EXPECT_EQ(window->currentColumn(), kColTx);      // Enter moves one column right
    EXPECT_FALSE(document->image().bit(0x0125, 0));  // channel 40 takes part in scanning
    // The title shows the channel number, one below the grid row: row 41 is CH.40.
    EXPECT_EQ(window->windowTitle(), "Channel Information(CH.40)");
    // The first three record bytes hold the digit pairs 01, 45 and 10 of 145.10.
    EXPECT_EQ(recordByte(41, 0), 0x01);
    EXPECT_EQ(recordByte(41, 1), 0x45);
    EXPECT_EQ(recordByte(41, 2), 0x10);
    EXPECT_FALSE(document->image().bit(0x0105, 0));
}

TEST_F(ChannelGridTest, ClearingRxDeletesTheChannel) {
    // Reopens without demo data so the chosen rows start empty.
    open(kModelVM40, false);
    struct Case {
        int row;
        std::size_t emptyByte;
        int bit;
    };
    // Each case gives the byte and bit of that row's empty flag. Row 128 and the PB row keep their
    // flags in different bytes.
    for (const Case& c : {Case{128, 0x010F, 7}, Case{kRowPB, 0x0119, 1}}) {
        SCOPED_TRACE(c.row);
        go(c.row, kColRx);
        type("145.5");
        key(Qt::Key_Return);
        // Typing a frequency must first clear the flag; otherwise the later checks could not show
        // that deleting set it.
        ASSERT_FALSE(document->image().bit(c.emptyByte, c.bit));

        go(c.row, kColRx);
        key(Qt::Key_Return);  // opens the editor with the text selected
        key(Qt::Key_Backspace);
        key(Qt::Key_Return);
        // Backspace removes the selected RX text, and Return with an empty RX deletes the channel.
        // The row turns empty, its flag bit is set again along with the bit 0x20 bytes further on,
        // and the record's first byte is zero.
        EXPECT_TRUE(isEmptyRow(c.row));
        EXPECT_TRUE(document->image().bit(c.emptyByte, c.bit));
        EXPECT_TRUE(document->image().bit(c.emptyByte + 0x20, c.bit));
        EXPECT_EQ(recordByte(c.row, 0), 0);
    }
}

TEST_F(ChannelGridTest, TxEntryRulesAndItsWarning) {
    // Clearing TX and pressing Return is not a deletion as it is for RX: the old text comes back
    // and no message is shown.
    go(1, kColTx);
    key(Qt::Key_Return);
    key(Qt::Key_Backspace);
    key(Qt::Key_Return);  // an empty TX brings the previous text back
    EXPECT_EQ(cell(1, kColTx), "145.10000");
    EXPECT_TRUE(prompter.messages.empty());

    go(1, kColTx);
    // The warning below is answered from this queue, so the answer must be in place before the key
    // that raises it.
    prompter.answers = {Answer::Ok};
    type("180");
    key(Qt::Key_Return);
    // 180 lies above the band, so the stored TX is held at the top value, 173.99750, and a Caution
    // warning is raised.
    EXPECT_EQ(cell(1, kColTx), "173.99750");
    ASSERT_EQ(prompter.messages.size(), 1u);
    EXPECT_EQ(prompter.messages[0].text, "Frequency is out of range");
    EXPECT_EQ(prompter.messages[0].title, "Caution");
    EXPECT_EQ(prompter.messages[0].icon, MessageIcon::Warning);

    go(1, kColTx);
    type("145.6");
    key(Qt::Key_Escape);  // Escape puts the text before editing back
    EXPECT_FALSE(window->textEditor()->isVisible());
    EXPECT_EQ(cell(1, kColTx), "173.99750");
}

TEST_F(ChannelGridTest, TextEditorsDropKeysTheyCannotStore) {
    // The RX editor keeps only digits and separators: from "x1,4y" the letters are dropped and
    // "1,4" is left.
    go(1, kColRx);
    key(Qt::Key_Return);
    type("x1,4y");
    EXPECT_EQ(window->textEditor()->text(), "1,4");
    key(Qt::Key_Escape);
    go(1, kColName);
    type("Ab");  // a printable key opens the name editor with that character
    EXPECT_EQ(window->textEditor()->text(), "Ab");
    type("cdefghij");
    // The name is limited to seven characters, so "h", "i" and "j" are dropped.
    EXPECT_EQ(window->textEditor()->text(), "Abcdefg");  // seven characters at most
    key(Qt::Key_Return);
    EXPECT_EQ(cell(1, kColName), "Abcdefg");
    // The name takes record bytes 19 through 25, one per character: 'A' at 19 and the seventh
    // character 'g' at 25.
    EXPECT_EQ(recordByte(1, 19), 'A');
    EXPECT_EQ(recordByte(1, 25), 'g');
}

// The RX tone of a record as stored: type (byte 11 bits 2-3), then the CTCSS number (byte 13)
// or the DCS code (byte 15) with its bit 8 and inverted flag (byte 10 bits 5 and 4).
struct StoredTone {
    int type;
    int value;
    // Holds byte 10 masked with 0x30, so 0x10 means the inverted flag is set and bit 8 is clear.
    int high;
    // The defaulted equality and the stream operator let EXPECT_EQ compare whole stored tones and
    // print both sides when they differ.
    friend bool operator==(const StoredTone&, const StoredTone&) = default;
    friend std::ostream& operator<<(std::ostream& out, const StoredTone& t) {
        return out << "type " << t.type << " value " << t.value << " high " << t.high;
    }
};

TEST_F(ChannelGridTest, TypedTonesReachTheRecord) {
    struct Case {
        const char* start;
        const char* typed;
        const char* shown;
        StoredTone stored;
    };
    // Each case starts the RX tone from a known value, because the third case expects the start
    // tone to survive an entry that is not a tone. The shown text can differ from the typed one:
    // "D23" is shown as "D023N", and "D089I" leaves "D077I" selected.
    const Case cases[] = {
        {"D002N", "88.5", "88.5", {1, 9, 0}},      {"None", "67", "67.0", {1, 1, 0}},
        {"D002N", "300", "D002N", {2, 2, 0}},  // 260.0 is no tone: the tone the editor opened with
        {"67.0", "D23", "D023N", {2, 19, 0}},      {"67.0", "D023I", "D023I", {2, 19, 0x10}},
        {"None", "D089I", "D077I", {2, 63, 0x10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // Resetting the tone each round keeps one case from feeding the next.
        setTone(3, Kind::Rx, c.start);
        go(3, kColRxTone);
        PressKey(grid(), Qt::Key_Return);  // opens the editor with its text selected
        ASSERT_TRUE(window->toneEditor()->isVisible());
        TypeKeys(grid(), c.typed);  // the first key opens the list; the others reach it there
        PressKey(grid(), Qt::Key_Return);
        EXPECT_FALSE(window->toneEditor()->isVisible());
        EXPECT_EQ(cell(3, kColRxTone), c.shown);
        // Committing with Return moves one column right to the TX tone and gives the focus back to
        // the grid.
        EXPECT_EQ(window->currentColumn(), kColTxTone);
        EXPECT_TRUE(grid()->hasFocus());
        // The RX tone type is bits 2-3 of byte 11. Type 1 reads the CTCSS number from byte 13; any
        // other type reads the DCS code from byte 15.
        const int type = (recordByte(3, 11) >> 2) & 3;
        const StoredTone stored{type, type == 1 ? recordByte(3, 13) : recordByte(3, 15), recordByte(3, 10) & 0x30};
        EXPECT_EQ(stored, c.stored);
    }
}

TEST_F(ChannelGridTest, EscapeInTheToneEditorRestoresTheToneItOpenedWith) {
    // Row 3's TX tone starts at 67.0 in the demo data.
    go(3, kColTxTone);
    PressKey(grid(), Qt::Key_Return);
    TypeKeys(grid(), "D23");
    ASSERT_NE(QApplication::activePopupWidget(), nullptr);  // typing opened the list
    PressKey(grid(), Qt::Key_Escape);
    // Escape while the list is open puts back the tone the editor opened with, not the last one
    // picked.
    EXPECT_EQ(window->toneEditor()->currentText(), "67.0");
    TypeKeys(grid(), "15");  // the editor stays open for another try
    PressKey(grid(), Qt::Key_Escape);
    EXPECT_EQ(window->toneEditor()->currentText(), "67.0");
    // endGridEdit commits what the open editor holds, here the restored 67.0.
    window->endGridEdit();
    EXPECT_EQ(cell(3, kColTxTone), "67.0");
    // The TX tone type sits in bits 0-1 of byte 11 and its number in byte 12. Type 1 with number 1
    // matches 67.0, as in the RX case {1, 1, 0}.
    EXPECT_EQ(recordByte(3, 11) & 3, 1);
    EXPECT_EQ(recordByte(3, 12), 1);
}

TEST_F(ChannelGridTest, ToneAndSignallingChangesWriteTheSquelchMode) {
    // A non-demo configuration, so row 5 must first become a channel by typing an RX frequency.
    open(kModelVM40, false);
    go(5, kColRx);
    TypeKeys(grid(), "145");
    PressKey(grid(), Qt::Key_Return);
    // The same tone typed, picked from the list with the arrow keys (None, 62.5, 67.0), and
    // typed on after passing over an entry.
    const std::vector<Qt::Key> typed = {Qt::Key_6, Qt::Key_7};
    const std::vector<Qt::Key> picked = {Qt::Key_6, Qt::Key_Down, Qt::Key_Down};
    const std::vector<Qt::Key> typedOn = {Qt::Key_6, Qt::Key_Down, Qt::Key_7};
    int round = 0;
    for (const std::vector<Qt::Key>& keys : {typed, picked, typedOn}) {
        SCOPED_TRACE(++round);
        setTone(5, Kind::Rx, "None");
        // Byte 29 is set to 0x07 before each round, so reading 1 afterwards shows that the tone
        // edit rewrote it rather than leaving it.
        changeRecord(5, [](MutableChannelView record) { record.setSquelchMode(0x07); });
        go(5, kColRxTone);
        PressKey(grid(), Qt::Key_Return);
        for (Qt::Key k : keys) {
            PressKey(grid(), k);
        }
        PressKey(grid(), Qt::Key_Return);
        EXPECT_EQ(cell(5, kColRxTone), "67.0");
        EXPECT_EQ(recordByte(5, 29), 1);
    }

    go(5, kColSignalling);
    PressKey(grid(), Qt::Key_Return);
    QComboBox* list = window->listEditor();
    ASSERT_TRUE(list->isVisible());
    // Signalling offers four entries: Off, DTMF, 2Tone and 5Tone.
    EXPECT_EQ(list->count(), 4);
    PressKey(grid(), Qt::Key_Down);  // "DTMF"
    PressKey(grid(), Qt::Key_Return);
    EXPECT_EQ(cell(5, kColSignalling), "DTMF");
    // Choosing DTMF changes byte 29 from 1 to 3, so signalling and tone write the same byte.
    EXPECT_EQ(recordByte(5, 29), 3);
    EXPECT_EQ(window->currentColumn(), ChannelTableModel::kMoreColumn);  // Enter in column 9 goes to ">>"

    // the next key there stores the grid and opens the edit dialog on this row
    PressKey(grid(), Qt::Key_Space);
    // The prompter records each dialog it is asked to run by name instead of showing it.
    EXPECT_EQ(prompter.dialogsRun, (std::vector<QString>{"channelEditDialog"}));
    EXPECT_EQ(window->currentRow(), 5);
    // After the dialog has run, the row's record reads 1 at byte 16.
    EXPECT_EQ(recordByte(5, 16), 1);
}

TEST_F(ChannelGridTest, EnterInTheRxToneSkipsAnEmptyTxTone) {
    // Tone type 3 shows as an empty TX tone cell.
    changeRecord(7, [](MutableChannelView record) { record.setToneType(Kind::Tx, 3); });  // a blank TX tone
    ASSERT_EQ(cell(7, kColTxTone), "");
    go(7, kColRxTone);
    key(Qt::Key_Return);
    // The key goes straight to the combo's line edit, as a user's key would once the editor is
    // open. Return there passes over the blank TX tone and lands on Signalling.
    QTest::keyClick(window->toneEditor()->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(window->currentColumn(), kColSignalling);
}

TEST_F(ChannelGridTest, ListsOfferTheirEntries) {
    struct Case {
        int column;
        QStringList entries;
    };
    const Case cases[] = {
        {kColStep, {"5K", "6.25K", "8.33K", "10K", "12.5K", "20K", "25K", "30K", "50K"}},
        {kColSpacing, {"25K", "20K", "12.5K"}},
        {kColPower, {"High", "Mid", "Low"}},
        {kColSignalling, {"Off", "DTMF", "2Tone", "5Tone"}},
    };
    // Each list is opened on demo row 2. End picks its last entry and Return stores it, which must
    // then show in the cell.
    for (const Case& c : cases) {
        go(2, c.column);
        key(Qt::Key_Return);
        QComboBox* list = window->listEditor();
        QStringList shown;
        for (int i = 0; i < list->count(); ++i) {
            shown << list->itemText(i);
        }
        EXPECT_EQ(shown, c.entries);
        // These keys are sent to the combo itself rather than through focused.
        QTest::keyClick(list, Qt::Key_End);
        QTest::keyClick(list, Qt::Key_Return);
        EXPECT_EQ(QString::fromStdString(cell(2, c.column)), c.entries.back());
    }
}

TEST_F(ChannelGridTest, KeysAndClicksMoveToTheUsableColumn) {
    // A click in column 5 of an empty row moves to RX and opens its editor, as typing does.
    click(60, 5);  // an empty row: the click lands in column 1 with its editor open
    EXPECT_EQ(window->currentRow(), 60);
    EXPECT_EQ(window->currentColumn(), kColRx);
    EXPECT_TRUE(window->textEditor()->isVisible());
    key(Qt::Key_Escape);

    click(3, 10);  // ">>" of a channel opens the edit dialog
    EXPECT_EQ(prompter.dialogsRun, (std::vector<QString>{"channelEditDialog"}));
    EXPECT_EQ(window->currentRow(), 3);

    QSignalSpy map(window.get(), &ChannelWindow::memoryMapRequested);
    // A right click with Shift, Ctrl and Alt asks for the memory map once. The same click without
    // Alt leaves the count at 1.
    click(4, 2, Qt::RightButton, Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(map.count(), 1);
    click(4, 2, Qt::RightButton, Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_EQ(map.count(), 1);
}

TEST_F(ChannelGridTest, ScrollingSidewaysShowsLaterColumnsAndKeepsTheRowLabels) {
    // A narrow window makes the columns overflow, so the horizontal bar gets a range above zero.
    window->resize(520, 400);
    QApplication::processEvents();
    QScrollBar* bar = grid()->horizontalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    // Rebuilds the slider options the bar would use so the style returns the thumb's rectangle,
    // the only way to know where a user would grab it.
    auto thumb = [bar] {  // where the style draws the thumb, as the bar itself lays it out
        QStyleOptionSlider option;
        option.initFrom(bar);
        option.subControls = QStyle::SC_All;
        option.orientation = Qt::Horizontal;
        option.state |= QStyle::State_Horizontal;
        option.minimum = bar->minimum();
        option.maximum = bar->maximum();
        option.sliderPosition = bar->sliderPosition();
        option.sliderValue = bar->value();
        option.singleStep = bar->singleStep();
        option.pageStep = bar->pageStep();
        option.upsideDown = bar->invertedAppearance();
        return bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, bar);
    };
    // The column under the viewport's last pixel is the rightmost one shown.
    auto lastShownColumn = [this] { return grid()->columnAt(grid()->viewport()->width() - 1); };
    const QRect thumbBefore = thumb();
    const int lastBefore = lastShownColumn();
    ASSERT_LT(lastBefore, ChannelTableModel::kMoreColumn);

    // Drag the thumb to the right end, as the user does.
    const QPoint from = thumbBefore.center();
    const QPoint to(bar->width() - 1, from.y());
    QTest::mousePress(bar, Qt::LeftButton, {}, from);
    // The move is built by hand so that it carries the held left button, which a drag needs.
    QMouseEvent move(QEvent::MouseMove, QPointF(to), bar->mapToGlobal(QPointF(to)), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(bar, &move);
    QTest::mouseRelease(bar, Qt::LeftButton, {}, to);

    EXPECT_EQ(bar->value(), bar->maximum());
    EXPECT_GT(thumb().left(), thumbBefore.left());
    EXPECT_EQ(lastShownColumn(), ChannelTableModel::kMoreColumn);
    // The More column must end inside the viewport, not merely start in it.
    EXPECT_LE(grid()->visualRect(window->model()->index(0, ChannelTableModel::kMoreColumn)).right(),
              grid()->viewport()->width());

    // The channel numbers still stand at the left edge, over the scrolled cells.
    QTableView* labels = static_cast<GridView*>(grid())->frozenColumn();
    ASSERT_NE(labels, nullptr);
    // A point 5 pixels in and 3 pixels into the first row, in grid coordinates. childAt finding
    // the labels' viewport there shows that the labels cover the scrolled cells.
    const QPoint firstLabel = grid()->viewport()->mapTo(grid(), QPoint(5, grid()->rowViewportPosition(0) + 3));
    QWidget* shown = grid()->childAt(firstLabel);
    ASSERT_EQ(shown, labels->viewport());
    EXPECT_EQ(labels->indexAt(shown->mapFrom(grid(), firstLabel)).data().toString(), "0");

    // Moving left to column 1 brings it out from under the labels.
    go(1, kColTx);
    key(Qt::Key_Left);
    ASSERT_EQ(grid()->currentIndex().column(), kColRx);
    EXPECT_GE(grid()->visualRect(grid()->currentIndex()).left(), labels->columnWidth(0));
}

TEST_F(ChannelGridTest, ClickOnARowLabelActsAsAClickOnTheGrid) {
    QTableView* labels = static_cast<GridView*>(grid())->frozenColumn();
    ASSERT_NE(labels, nullptr);
    ASSERT_TRUE(isEmptyRow(60));
    // Scrolling first makes the label's rectangle lie inside the labels' viewport.
    grid()->scrollTo(window->model()->index(59, 0));
    const QRect label = labels->visualRect(window->model()->index(59, 0));
    QTest::mouseClick(labels->viewport(), Qt::LeftButton, {}, label.center());
    // An empty row sends the cursor to column 1, where the editor opens, with the grid's focus.
    EXPECT_EQ(grid()->currentIndex(), window->model()->index(59, kColRx));
    EXPECT_TRUE(window->textEditor()->isVisible());
}

TEST_F(ChannelGridTest, ScrollingAndSavingCommitTheOpenEditor) {
    go(2, kColName);
    // Typing a letter opens the name editor. The vertical scroll below must commit "HILL" before
    // the editor closes.
    type("HILL");
    grid()->verticalScrollBar()->setValue(grid()->verticalScrollBar()->value() + 5);
    EXPECT_FALSE(window->textEditor()->isVisible());
    // The name is stored padded with blanks to seven characters.
    EXPECT_EQ(cell(2, kColName), "HILL   ");  // as the record holds it, padded with blanks

    go(2, kColPower);
    key(Qt::Key_Return);
    // End picks the last power entry, Low.
    QTest::keyClick(window->listEditor(), Qt::Key_End);
    window->endGridEdit();  // as saving does first
    EXPECT_FALSE(window->listEditor()->isVisible());
    // Power is bits 2-3 of byte 10; Low reads 0x08 there. Byte 19 shows that the name committed by
    // scrolling also reached the record.
    EXPECT_EQ(recordByte(2, 10) & 0x0C, 0x08);
    EXPECT_EQ(recordByte(2, 19), 'H');
}

TEST_F(ChannelGridTest, ChineseGrid) {
    // Switching the language updates headers, cell texts, the window title and list entries in the
    // open window.
    document->setLanguage(Language::Chinese);
    EXPECT_EQ(window->model()->headerData(1, Qt::Horizontal).toString(), "接收频率");
    EXPECT_EQ(window->model()->headerData(10, Qt::Horizontal).toString(), "更多..");
    EXPECT_EQ(cell(1, kColRxTone), "无");
    go(13, kColSignalling);
    EXPECT_EQ(window->windowTitle(), "信道信息(信道12)");
    key(Qt::Key_Return);
    EXPECT_EQ(window->listEditor()->itemText(0), "无");
    key(Qt::Key_Escape);
}

}  // namespace
}  // namespace vm::test
