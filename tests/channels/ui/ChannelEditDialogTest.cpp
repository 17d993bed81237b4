// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest/QTest>
#include <functional>
#include <memory>
#include <vector>

#include "Channel.h"
#include "ChannelEdit.h"
#include "ChannelEditDialog.h"
#include "ChannelRows.h"
#include "ChannelTableModel.h"
#include "ChannelWindow.h"
#include "Document.h"
#include "ScriptedPrompter.h"
#include "ToneCombo.h"
#include "UiText.h"
#include "UserKeys.h"

// Readable QStrings in failure messages.
static void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace vm::test {
namespace {

// Collects the item texts of a combo box in list order, so that a test can compare the whole set
// of offered entries in one expectation.
QStringList entries(const QComboBox* list) {
    QStringList texts;
    for (int i = 0; i < list->count(); ++i) {
        texts << list->itemText(i);
    }
    return texts;
}

// The dialog over the VM40 demo channels, opened the way the channel window opens it: built from
// the row's value, which OK stores as one edit of the document.
class ChannelEditDialogTest : public ::testing::Test {
protected:
    // Every test starts on the English texts; ChineseFace calls start again to rebuild everything
    // in Chinese.
    void SetUp() override { start(Language::English); }

    void start(Language language) {
        // The dialog goes first, then the window, then the document, because the channel window is
        // built on *document and the dialog on its configuration, so neither may outlive them.
        dialog.reset();
        channel.reset();
        document.reset();
        document = std::make_unique<Document>(DemoConfiguration(kModelVM40), TextContext(language));
        channel = std::make_unique<ChannelWindow>(*document, prompter);
    }

    // Opens the dialog for a row and waits until it is the active window, because the key and
    // focus checks below fail on an inactive one.
    void open(int row) {
        const Configuration& shown = document->configuration();
        // The dialog is built from a copy decoded from the stored record, so nothing it shows
        // reaches the image until OK.
        dialog = std::make_unique<ChannelEditDialog>(ChannelEditValue::decode(shown, row), shown, document->text(), row,
                                                     prompter);
        // Only accepted() writes: the value is encoded back into the same row as a single
        // ChannelEdit, which is why Cancel and reject leave the document unmodified.
        QObject::connect(dialog.get(), &QDialog::accepted, [this, row] {
            document->edit({EditKind::ChannelEdit, row},
                           [this, row](Configuration& config) { dialog->value().encode(config, row); });
        });
        dialog->show();
        dialog->activateWindow();
        // A failed ASSERT returns from open() only, so the calling test goes on with an inactive
        // dialog.
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
    }

    template <typename T>
    T* control(const QString& name) const {
        // Controls are found by object name, so renaming one in the dialog breaks the lookups
        // here.
        T* found = dialog->findChild<T*>(name);
        // A missing control is reported under its name as a non-fatal failure, and the null
        // pointer is still returned to the caller.
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }
    // The lists and boxes by their index in the dialog (ChannelEditDialog::List and Box).
    QComboBox* list(int index) const {
        // The order must match the dialog's List enum: list(3) is the RX tone list, list(6) the
        // squelch mode list and list(11) the signalling code list.
        static const char* const names[] = {"stepList",        "spacingList",     "powerList",
                                            "rxToneList",      "txToneList",      "signallingList",
                                            "squelchModeList", "dtmfPttIdList",   "fiveTonePttIdList",
                                            "scramblerSwitch", "busyLockoutList", "signallingCodeList"};
        return control<QComboBox>(names[index]);
    }
    QCheckBox* box(int index) const {
        // Index 2 is the scan-skip box, index 3 reverse and index 4 talk around.
        static const char* const names[] = {"txOffBox", "companderBox", "scanSkipBox", "reverseBox", "talkAroundBox"};
        return control<QCheckBox>(names[index]);
    }
    QLineEdit* rx() const { return control<QLineEdit>("rxFrequencyField"); }
    QLineEdit* tx() const { return control<QLineEdit>("txFrequencyField"); }
    QLineEdit* name() const { return control<QLineEdit>("nameField"); }

    // Types over the whole text of a field and leaves it with Tab.
    void retype(QLineEdit* field, const char* text) {
        field->setFocus();
        ASSERT_TRUE(field->hasFocus());
        field->selectAll();
        // keyClicks with an empty string types nothing, so Backspace is what clears the selected
        // text.
        if (*text == '\0') {
            QTest::keyClick(field, Qt::Key_Backspace);
        } else {
            QTest::keyClicks(field, QString::fromLatin1(text));
        }
        // Tab takes the focus away, so the field's leave handling runs and normalises or restores
        // the typed text.
        QTest::keyClick(field, Qt::Key_Tab);
    }
    // Moves the current entry by keyboard, as a user would: positive steps go down, negative steps
    // go up, and zero does nothing.
    void pick(QComboBox* list, int steps) {
        for (int i = 0; i < std::abs(steps); ++i) {
            QTest::keyClick(list, steps > 0 ? Qt::Key_Down : Qt::Key_Up);
        }
    }
    void ok() { QTest::mouseClick(control<QPushButton>("okButton"), Qt::LeftButton); }

    // Reads one byte of a row's record straight from the document's image; a record is 32 bytes,
    // as the blank-record check shows.
    std::uint8_t recordByte(int row, std::size_t offset) const { return ChannelRecord(document->image(), row)[offset]; }
    std::string cell(int row, int column) const { return channel->model()->text(row, column); }
    // Changes the image behind the dialog's back, before it opens.
    void changeImage(const std::function<void(RadioImage&)>& change) {
        // Every change goes through the document as a ChannelEdit on row 1, whatever row it
        // touches, so the grid and the image stay in step before the dialog is built.
        document->edit({EditKind::ChannelEdit, 1}, [&](Configuration& config) { change(config.image()); });
    }
    void setByte(int row, std::size_t offset, std::uint8_t value) {
        changeImage([&](RadioImage& image) { ChannelRecord(image, row)[offset] = value; });
    }
    void setTone(int row, Kind kind, const char* name) {
        // The tone is looked up by its display name, such as "D002N" or "67.0", in the current
        // language's texts.
        const ChannelText text(document->configuration(), document->text());
        changeImage([&](RadioImage& image) { EncodeTone(ChannelAt(image, row), kind, text.toneOf(name)); });
    }

    ScriptedPrompter prompter;
    std::unique_ptr<Document> document;
    std::unique_ptr<ChannelWindow> channel;
    std::unique_ptr<ChannelEditDialog> dialog;
};

TEST_F(ChannelEditDialogTest, ShowsTheRowAndTheRecord) {
    // Setting byte 26 to 0x20 gives a value with no entry in the busy lock-out list, and the
    // dialog then shows Off.
    setByte(2, 26, 0x20);  // no busy lock-out entry: shows Off
    open(2);
    EXPECT_EQ(dialog->windowTitle(), "Channel Edit");
    EXPECT_EQ(rx()->text(), "145.14500");
    EXPECT_EQ(tx()->text(), "145.14500");
    EXPECT_EQ(list(0)->currentText(), "12.5K");
    EXPECT_EQ(list(2)->currentText(), "High");
    EXPECT_EQ(list(3)->currentText(), "None");
    EXPECT_EQ(list(4)->currentText(), "None");
    EXPECT_EQ(list(5)->currentText(), "Off");
    // With signalling Off the signalling code list is hidden.
    EXPECT_FALSE(list(11)->isVisible());
    // With no RX tone and no signalling, Carrier is the only squelch mode offered.
    EXPECT_EQ(entries(list(6)), QStringList{"Carrier"});
    EXPECT_EQ(list(10)->currentText(), "Off");
    EXPECT_FALSE(list(9)->isVisible());  // the scrambler and its label are hidden
    EXPECT_FALSE(control<QLabel>("scramblerLabel")->isVisible());
    EXPECT_EQ(entries(list(7)), (QStringList{"Off", "Begin", "End", "Begin/End"}));
    EXPECT_TRUE(box(2)->isEnabled());
    EXPECT_FALSE(box(2)->isChecked());  // the demo channels take part in scanning
    EXPECT_EQ(control<QPushButton>("okButton")->text(), "OK");
}

TEST_F(ChannelEditDialogTest, ChineseFace) {
    start(Language::Chinese);
    open(3);
    EXPECT_EQ(dialog->windowTitle(), uiText(TextId::ChannelEdit, Language::Chinese));
    EXPECT_EQ(control<QLabel>("rxFrequencyLabel")->text(), uiText(TextId::RxFrequency, Language::Chinese));
    EXPECT_EQ(control<QPushButton>("cancelButton")->text(), uiText(TextId::Cancel, Language::Chinese));
    EXPECT_EQ(list(2)->currentText(), uiText(TextId::High, Language::Chinese));
    // "CTCSS/DCS" is not translated; only Carrier is.
    EXPECT_EQ(entries(list(6)), (QStringList{uiText(TextId::Carrier, Language::Chinese), "CTCSS/DCS"}));
    EXPECT_EQ(list(6)->currentText(), "CTCSS/DCS");
}

TEST_F(ChannelEditDialogTest, DtmfCodeGroupSitsInTheHighNibble) {
    setByte(3, 16, kSignallingDtmf);
    // 0x35 holds group index 3 in the high nibble, shown 1-based as M4, and 0x5 in the low nibble
    // sets both tone types to CTCSS.
    setByte(3, 11, 0x35);  // group M4; both tones CTCSS
    open(3);
    ASSERT_TRUE(list(11)->isVisible());
    EXPECT_EQ(list(11)->count(), 16);
    EXPECT_EQ(list(11)->currentText(), "M4");
    // Two steps up goes from M4 to M2, which is index 1, so byte 11 becomes 0x15 while the low
    // nibble stays 5.
    pick(list(11), -2);
    EXPECT_EQ(list(11)->currentText(), "M2");
    ok();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(recordByte(3, 11), 0x15);
    EXPECT_EQ(recordByte(3, 16), 1);
}

TEST_F(ChannelEditDialogTest, TwoToneCodesAreListPositions) {
    changeImage([](RadioImage& image) {
        // A cleared bit marks a defined code: 0xFA leaves bits 0 and 2 clear, so only codes 0 and
        // 2 are listed.
        image.fill(kTwoToneEmptyCodes, 4, 0xFF);
        image.setByte(kTwoToneEmptyCodes, 0xFA);  // codes 0 and 2 defined, 1 empty
    });
    setByte(1, 16, kSignalling2Tone);
    // A stored position of 5 is past the two entries, so the dialog falls back to index 0.
    setByte(1, 17, 5);  // past the list: the first entry shows
    open(1);
    EXPECT_EQ(entries(list(11)), (QStringList{"0", "2"}));
    EXPECT_EQ(list(11)->currentIndex(), 0);
    pick(list(11), 1);
    ok();
    // The record stores the list position, so "2" is written as 1, not as its code number.
    EXPECT_EQ(recordByte(1, 17), 1);
    EXPECT_EQ(recordByte(1, 16), 2);
}

TEST_F(ChannelEditDialogTest, SquelchModesFollowToneAndSignalling) {
    // The DTMF group is kept in the high nibble of byte 11 even while signalling is Off, and it
    // comes back as M8 once DTMF is chosen.
    setByte(1, 11, 0x70);  // a stored DTMF group M8
    open(1);
    EXPECT_EQ(entries(list(6)), QStringList{"Carrier"});

    pick(list(3), 2);  // "None" -> "62.5" -> "67.0"
    EXPECT_EQ(list(3)->currentText(), "67.0");
    EXPECT_EQ(entries(list(6)), (QStringList{"Carrier", "CTCSS/DCS"}));
    EXPECT_EQ(list(6)->currentText(), "CTCSS/DCS");

    // When the offered modes change, the richest one that fits is selected.
    pick(list(5), 1);  // "DTMF": the richest mode, and the stored group
    EXPECT_EQ(entries(list(6)),
              (QStringList{"Carrier", "CTCSS/DCS", "Opt.Signal", "CTCSS/DCSANDOpt.Signal", "CTCSS/DCSOROpt.Signal"}));
    EXPECT_EQ(list(6)->currentText(), "CTCSS/DCSANDOpt.Signal");
    EXPECT_EQ(list(11)->currentText(), "M8");

    // One step down from the AND mode selects the OR mode, which is index 4 in the offered list,
    // and that index is what byte 29 stores.
    pick(list(6), 1);
    ok();
    EXPECT_EQ(recordByte(1, 29), 4);
    EXPECT_EQ(recordByte(1, 16), 1);
    EXPECT_EQ(cell(1, kColRxTone), "67.0");
    // The mask drops the TX type bits: 0x70 is group M8 and 0x04 sets the RX type bits to 01,
    // which is CTCSS.
    EXPECT_EQ(recordByte(1, 11) & 0xFC, 0x74);  // group kept, RX tone type CTCSS
}

TEST_F(ChannelEditDialogTest, TypedTonesReachTheRecord) {
    // Tone bytes of a record: type bits in byte 11 (RX bits 2-3, TX bits 0-1), the CTCSS number
    // (RX byte 13, TX byte 12), the DCS code (RX byte 15, TX byte 14) and its inverted flag
    // (RX byte 10 bit 4, TX byte 9 bit 4).
    struct Case {
        int list;
        const char* start;
        const char* typed;
        const char* shown;
        int type;
        int value;
        bool inverted;
    };
    const Case cases[] = {
        {3, "D002N", "88.5", "88.5", 1, 9, false},
        {3, "67.0", "300", "67.0", 1, 1, false},  // 260.0 is no tone: the tone on entry comes back
        {3, "67.0", "D23", "D023N", 2, 19, false},
        {4, "None", "67", "67.0", 1, 1, false},
        {4, "67.0", "D023I", "D023I", 2, 19, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const bool rx = c.list == 3;
        setTone(3, rx ? Kind::Rx : Kind::Tx, c.start);
        open(3);
        // Focusing the list before the tone field and pressing Tab enters the field the way a user
        // would, which selects its text so the typing replaces it.
        list(c.list - 1)->setFocus();
        PressKey(dialog.get(), Qt::Key_Tab);  // entering the field selects its text
        ASSERT_TRUE(list(c.list)->hasFocus());
        TypeKeys(dialog.get(), c.typed);
        PressKey(dialog.get(), Qt::Key_Return);
        EXPECT_EQ(list(c.list)->currentText(), QString(c.shown));
        EXPECT_TRUE(list(c.list + 1)->hasFocus());  // Enter moved on
        ok();
        EXPECT_EQ(cell(3, rx ? kColRxTone : kColTxTone), c.shown);
        // The RX type sits two bits above the TX type, so the shift picks the right pair; for
        // example D023N on RX gives 2, which means DCS.
        const int type = (recordByte(3, 11) >> (rx ? 2 : 0)) & 3;
        EXPECT_EQ(type, c.type);
        // TX bytes are one below RX bytes: a TX CTCSS tone is at byte 12 and an RX DCS code at
        // byte 15.
        EXPECT_EQ(int{recordByte(3, (c.type == 1 ? 13 : 15) - (rx ? 0 : 1))}, c.value);
        if (c.type == 2) {
            EXPECT_EQ((recordByte(3, rx ? 10 : 9) & 0x10) != 0, c.inverted);
        }
    }
}

TEST_F(ChannelEditDialogTest, ToneFieldRemembersItsTextOnEntryNotWhenItsListCloses) {
    open(3);
    list(2)->setFocus();
    PressKey(dialog.get(), Qt::Key_Tab);
    // Typing opens the list popup, and the popup is still open when Escape is pressed.
    TypeKeys(dialog.get(), "D23");  // the list opens and closes again on the way
    ASSERT_NE(QApplication::activePopupWidget(), nullptr);
    // Escape goes back to the text the field had when it was entered, "67.0", not to any text it
    // had when its popup closed.
    PressKey(dialog.get(), Qt::Key_Escape);
    EXPECT_EQ(list(3)->currentText(), "67.0");
    EXPECT_TRUE(list(3)->hasFocus());
    EXPECT_TRUE(dialog->isVisible());  // Escape belongs to the field

    TypeKeys(dialog.get(), "D");  // not a key for a text that does not begin empty or selected
    list(3)->lineEdit()->selectAll();
    // Once the text is selected, typing replaces it; 150.0 is not a tone, so Return brings back
    // the text the field had on entry.
    TypeKeys(dialog.get(), "150");
    PressKey(dialog.get(), Qt::Key_Return);
    EXPECT_EQ(list(3)->currentText(), "67.0");  // no 150.0 tone: back to the text on entry
    ok();
    EXPECT_EQ(recordByte(3, 13), 1);
}

TEST_F(ChannelEditDialogTest, ATypedRxToneChangesTheOfferedModesAndTheSquelchMode) {
    // Squelch mode 0 is Carrier, so the test can show the mode moving up to CTCSS/DCS, which is
    // stored as 1.
    setByte(1, 29, 0);
    open(1);
    list(2)->setFocus();
    PressKey(dialog.get(), Qt::Key_Tab);
    TypeKeys(dialog.get(), "67");
    PressKey(dialog.get(), Qt::Key_Return);
    EXPECT_EQ(list(3)->currentText(), "67.0");
    EXPECT_EQ(entries(list(6)), (QStringList{"Carrier", "CTCSS/DCS"}));
    EXPECT_EQ(list(6)->currentText(), "CTCSS/DCS");
    ok();
    EXPECT_EQ(recordByte(1, 29), 1);
}

TEST_F(ChannelEditDialogTest, ExclusiveSwitchesAndPttIds) {
    open(1);
    QTest::mouseClick(box(4), Qt::LeftButton);
    EXPECT_TRUE(box(4)->isChecked());
    // Reverse and talk around exclude each other: ticking one unticks the other.
    QTest::mouseClick(box(3), Qt::LeftButton);  // reverse unticks talk around
    EXPECT_TRUE(box(3)->isChecked());
    EXPECT_FALSE(box(4)->isChecked());
    QTest::mouseClick(box(4), Qt::LeftButton);  // and the other way round
    EXPECT_FALSE(box(3)->isChecked());
    // This leaves reverse ticked and talk around unticked for the bytes checked below.
    QTest::mouseClick(box(3), Qt::LeftButton);

    pick(list(8), 1);  // 5-tone PTT ID "Begin"
    // The DTMF and 5-tone PTT IDs are also exclusive: a DTMF choice other than Off resets the
    // 5-tone one to Off.
    pick(list(7), 1);  // DTMF PTT ID "Begin" sets the 5-tone one to Off
    EXPECT_EQ(list(7)->currentText(), "Begin");
    EXPECT_EQ(list(8)->currentText(), "Off");
    ok();
    EXPECT_EQ(recordByte(1, 28), 0x01);
    EXPECT_EQ(recordByte(1, 9) & 0x03, 0x02);
    EXPECT_EQ(recordByte(1, 10) & 0x80, 0x00);
}

TEST_F(ChannelEditDialogTest, ClearingRxBlanksTheChannelAndOkZeroesTheRecord) {
    open(3);
    // Emptying RX blanks the channel: every other control becomes disabled and the lists are
    // emptied, while the RX field stays usable.
    retype(rx(), "");
    EXPECT_TRUE(rx()->isEnabled());
    std::vector<QWidget*> others = {tx(), name()};
    // Lists 0 to 10 are checked; the signalling code list, index 11, is hidden for this row.
    for (int i = 0; i <= 10; ++i) {
        others.push_back(list(i));
    }
    for (int i = 0; i <= 4; ++i) {
        others.push_back(box(i));
    }
    for (QWidget* other : others) {
        EXPECT_FALSE(other->isEnabled()) << other->objectName().toStdString();
    }
    EXPECT_EQ(list(1)->currentText(), "");
    EXPECT_EQ(list(3)->currentText(), "");
    EXPECT_EQ(cell(3, kColRx), "144.07500");  // the grid changes at OK only
    ok();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    // After OK every cell from RX to signalling is blank and all 32 record bytes are zero.
    for (int column = kColRx; column <= kColSignalling; ++column) {
        EXPECT_EQ(cell(3, column), "") << column;
    }
    const RecordView record = ChannelRecord(document->image(), 3);
    EXPECT_EQ(std::vector<std::uint8_t>(record.begin(), record.end()), std::vector<std::uint8_t>(32, 0));
}

TEST_F(ChannelEditDialogTest, RxEntryInAnEmptyRowStartsANewChannel) {
    open(50);
    // In an empty row only the RX field is usable until a frequency has been entered.
    EXPECT_FALSE(tx()->isEnabled());
    rx()->setFocus();
    QTest::keyClicks(rx(), "145.1");
    QTest::keyClick(rx(), Qt::Key_Return);
    EXPECT_TRUE(tx()->hasFocus());  // Enter moves on to the field the new channel enabled
    // The typed "145.1" is shown with five decimals and also copied into TX.
    EXPECT_EQ(rx()->text(), "145.10000");
    EXPECT_EQ(tx()->text(), "145.10000");
    // The new channel takes defaults for every control except the step list, which stays with no
    // entry selected.
    EXPECT_EQ(list(0)->currentIndex(), -1);  // the step list keeps its state
    EXPECT_EQ(list(1)->currentText(), "25K");
    EXPECT_EQ(list(2)->currentText(), "High");
    EXPECT_EQ(list(3)->currentText(), "None");
    EXPECT_EQ(list(4)->currentText(), "None");
    EXPECT_EQ(list(5)->currentText(), "Off");
    EXPECT_EQ(entries(list(6)), QStringList{"Carrier"});
    for (int i : {7, 8, 9, 10}) {
        EXPECT_EQ(list(i)->currentText(), "Off") << i;
    }
    for (int i = 0; i <= 4; ++i) {
        EXPECT_TRUE(box(i)->isEnabled() && !box(i)->isChecked()) << i;
    }
    ok();
    EXPECT_EQ(cell(50, kColRx), "145.10000");
    EXPECT_EQ(cell(50, kColSpacing), "25K");
    // With no step selected, code 0 is stored, and the grid shows it as 2.5K.
    EXPECT_EQ(cell(50, kColStep), "2.5K");  // no step chosen: code 0
    EXPECT_EQ(recordByte(50, 8), 0);
    EXPECT_EQ(recordByte(50, 0), 0x01);
    EXPECT_EQ(recordByte(50, 1), 0x45);
    // For row 50 the empty flag is bit 1 of 0x0106, and the scan-skip bit is bit 1 of 0x0126, 0x20
    // above it.
    EXPECT_FALSE(document->image().bit(0x0106, 1));  // no longer empty
    EXPECT_FALSE(document->image().bit(0x0126, 1));  // and scanned
}

TEST_F(ChannelEditDialogTest, StepOutsideTheListIsStoredAsCodeZero) {
    // Code 0 is a valid step on this model but has no entry in the dialog's list, so nothing is
    // selected, and OK stores 0 again.
    setByte(2, 8, 0);  // "2.5K" on the VM40
    ASSERT_EQ(cell(2, kColStep), "2.5K");
    open(2);
    EXPECT_EQ(list(0)->currentIndex(), -1);
    ok();
    EXPECT_EQ(cell(2, kColStep), "2.5K");
    EXPECT_EQ(recordByte(2, 8), 0);
}

TEST_F(ChannelEditDialogTest, TxFieldIsNeverEmptyAndWarnsAboveTheBand) {
    open(1);
    retype(tx(), "");
    // An emptied TX field gets back 145.10000 and does not prompt.
    EXPECT_EQ(tx()->text(), "145.10000");
    EXPECT_TRUE(prompter.messages.empty());

    // The scripted prompter answers the warning with Ok and records the message it was shown.
    prompter.answers.push_back(Answer::Ok);
    retype(tx(), "180");
    // Values above the band are clamped to the top of the band, 173.99750, with a warning.
    EXPECT_EQ(tx()->text(), "173.99750");
    ASSERT_EQ(prompter.messages.size(), 1u);
    EXPECT_EQ(prompter.messages[0].text, "Frequency is out of range");
    EXPECT_EQ(prompter.messages[0].title, "Caution");
    EXPECT_EQ(prompter.messages[0].icon, MessageIcon::Warning);
    EXPECT_EQ(prompter.messages[0].buttons, MessageButtons::Ok);

    retype(tx(), "100");  // below the band: raised silently
    // Values below the band are raised to 136.00000 without a message.
    EXPECT_EQ(tx()->text(), "136.00000");
    EXPECT_EQ(prompter.messages.size(), 1u);
    ok();
    EXPECT_EQ(cell(1, kColTx), "136.00000");
}

TEST_F(ChannelEditDialogTest, ScanSkipBitExceptForTheVfo) {
    struct Case {
        int row;
        std::size_t address;
        int bit;
    };
    // Row 1 maps to bit 0 of 0x0120 and the PB row to bit 1 of 0x0139; for the VFO, address 0
    // means it has no scan-skip bit.
    for (const Case& c : {Case{1, 0x0120, 0}, Case{kRowPB, 0x0139, 1}, Case{kRowVFO, 0, 0}}) {
        open(c.row);
        const RadioImage before = document->image();
        const bool holdsChannel = RowChannel(document->configuration(), c.row).has_value();
        box(2)->setChecked(true);
        ok();
        RadioImage expected = before;
        if (c.address != 0) {
            expected.setBit(c.address, c.bit, true);
            // The empty-flag table lies 0x20 below the scan-skip table, and OK rewrites that flag
            // from whether the row holds a channel.
            expected.setBit(c.address - 0x20, c.bit, !holdsChannel);  // OK stores the row: in use, or empty
        } else {
            EXPECT_FALSE(box(2)->isEnabled());
        }
        // Only the flag tables from 0x0100 to 0x013F are compared, so changes to other bytes go
        // unchecked.
        EXPECT_TRUE(std::equal(expected.bytes().begin() + 0x0100, expected.bytes().begin() + 0x0140,
                               document->image().bytes().begin() + 0x0100))
            << c.row;
    }
}

TEST_F(ChannelEditDialogTest, EscapeRestoresTheNameAndCancelDropsIt) {
    open(1);
    retype(name(), "ABC");
    EXPECT_EQ(cell(1, kColName), "");  // the grid changes at OK only
    name()->setFocus();
    QTest::keyClicks(name(), "XYZ1234567");
    // Keys past the seventh character are dropped.
    EXPECT_EQ(name()->text(), "XYZ1234");  // seven characters at most
    // Escape restores the text the field had when it was entered, here "ABC", and does not close
    // the dialog.
    QTest::keyClick(name(), Qt::Key_Escape);
    EXPECT_EQ(name()->text(), "ABC");
    EXPECT_TRUE(dialog->isVisible());  // Escape belongs to the field

    QTest::mouseClick(control<QPushButton>("cancelButton"), Qt::LeftButton);
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    EXPECT_EQ(cell(1, kColName), "");    // Cancel drops everything
    // Byte 19 is where the name would start; it stays 0 because the edit never ran.
    EXPECT_EQ(recordByte(1, 19), 0x00);  // and the record is not written
    EXPECT_FALSE(document->isModified());
}

// The dialog edits a value only; the grid shows each row it changes again once OK stores it: a
// name, a channel cleared, a channel started. Cancel shows nothing again.
TEST_F(ChannelEditDialogTest, TheGridShowsAgainEveryRowTheDialogChanges) {
    QSignalSpy shown(channel->model(), &QAbstractItemModel::dataChanged);
    // A row counts as shown again only if a dataChanged signal spans all of its columns; the
    // model's rows are 0-based, hence row - 1.
    const auto shownAgain = [&](int row) {
        const bool found = std::any_of(shown.begin(), shown.end(), [row](const QList<QVariant>& signal) {
            const auto first = signal[0].value<QModelIndex>();
            const auto last = signal[1].value<QModelIndex>();
            return first.row() <= row - 1 && row - 1 <= last.row() && first.column() == 0 &&
                   last.column() == ChannelTableModel::kColumns - 1;
        });
        // Clearing after each check means that every check sees only the signals sent since the
        // previous one.
        shown.clear();
        return found;
    };

    open(1);
    // Clearing here drops any signals sent before this step.
    shown.clear();
    retype(name(), "ABC");
    dialog->reject();
    EXPECT_FALSE(shownAgain(1));

    open(1);
    retype(name(), "ABC");
    ok();
    EXPECT_TRUE(shownAgain(1));
    // The grid pads the name with spaces to seven characters.
    EXPECT_EQ(cell(1, kColName), "ABC    ");

    open(3);
    shown.clear();
    retype(rx(), "");
    // Blanking RX inside the dialog changes nothing in the grid until OK.
    EXPECT_FALSE(shownAgain(3));
    ok();
    EXPECT_TRUE(shownAgain(3));

    open(50);
    shown.clear();
    retype(rx(), "145.1");
    ok();
    EXPECT_TRUE(shownAgain(50));
    EXPECT_EQ(channel->model()->index(49, kColRx).data().toString(), "145.10000");
}

TEST_F(ChannelEditDialogTest, KeysFilterAndEnterWalksTopToBottom) {
    open(1);
    ASSERT_TRUE(rx()->hasFocus());     // opens in the RX field, its text selected
    // Only digits and the decimal point are accepted in the frequency field.
    QTest::keyClicks(rx(), "14a5,6");  // letters and commas are dropped
    EXPECT_EQ(rx()->text(), "1456");
    QTest::keyClick(rx(), Qt::Key_Escape);
    EXPECT_TRUE(dialog->isVisible());
    rx()->selectAll();
    QTest::keyClicks(rx(), "145.1");

    QStringList visited;
    // The bound of 20 stops the loop if the focus never reaches OK; the hidden scramblerSwitch and
    // signallingCodeList never appear in the walk.
    for (int i = 0; i < 20 && !control<QPushButton>("okButton")->hasFocus(); ++i) {
        QWidget* focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr);
        QTest::keyClick(focused, Qt::Key_Return);
        QWidget* now = QApplication::focusWidget();
        visited << (now == list(3)->focusProxy() ? QString("tone") : now->objectName());
    }
    EXPECT_EQ(visited, (QStringList{"txFrequencyField", "nameField", "stepList", "spacingList", "powerList",
                                    "rxToneList", "txToneList", "signallingList", "squelchModeList", "dtmfPttIdList",
                                    "fiveTonePttIdList", "busyLockoutList", "txOffBox", "companderBox", "scanSkipBox",
                                    "reverseBox", "talkAroundBox", "okButton"}));
    // Leaving the RX field through Return formats it just as Tab does.
    EXPECT_EQ(rx()->text(), "145.10000");

    // The lists ignore letter keys, so a letter does not jump to a matching entry.
    QTest::keyClick(list(2), Qt::Key_L);  // a letter does not search the list
    EXPECT_EQ(list(2)->currentText(), "High");
}

}  // namespace
}  // namespace vm::test
