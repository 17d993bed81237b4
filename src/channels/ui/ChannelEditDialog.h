// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QDialog>
#include <array>

#include "ChannelEdit.h"
#include "ChannelText.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace vm {

class Prompter;
class ToneCombo;

/**
 * The channel edit dialog: every setting of one grid row on one page. It edits a value: the
 * row's channel and settings it is built from (the configuration only gives it the lists it
 * offers). After OK, value() is the row as edited, for the caller to store as one edit; Cancel
 * drops everything.
 */
class ChannelEditDialog : public QDialog {
    Q_OBJECT
public:
    ChannelEditDialog(const ChannelEditValue& value, const Configuration& configuration, const TextContext& context,
                      int row, Prompter& prompter, QWidget* parent = nullptr);

    /** The row as edited; after OK. */
    const ChannelEditValue& value() const { return m_value; }

    /** Title, labels, buttons and the fixed lists for the current language (selections kept). */
    void refreshFace();
    /** Blanks and disables every field but the RX frequency and empties the row. */
    void initEmptyChannel();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum List {
        kStep = 0,
        kSpacing = 1,
        kPower = 2,
        kSignalling = 5,
        kSquelch = 6,
        kDtmfPttId = 7,
        kFiveTonePttId = 8,
        kScrambler = 9,
        kBusyLockout = 10,
        kSignallingCode = 11,
    };
    enum Box { kTxOff = 0, kCompander = 1, kScanSkip = 2, kReverse = 3, kTalkAround = 4 };

    void buildLayout();
    void loadFields();
    QComboBox* list(int index) const { return m_lists[static_cast<std::size_t>(index)]; }
    QCheckBox* box(int index) const { return m_boxes[static_cast<std::size_t>(index)]; }
    int position(int listIndex) const;
    bool hasSignalling() const;

    void fillSquelchModes(std::uint8_t mode);
    void fillSignallingCodes();
    void signallingOrToneChosen();
    void startNewChannel(const RxEntryResult& entry);

    bool frequencyKey(QLineEdit* field, QKeyEvent* event);
    bool nameKey(QKeyEvent* event);
    bool listKey(QKeyEvent* event);
    void fieldEntered(QObject* field);
    void leaveField(QObject* field);
    void moveOn(QObject* field);
    void leaveRx();
    void leaveTx();
    void leaveTone(ToneCombo* tone);
    void warnOutOfRange();

    void onOk();

    Configuration m_config;  // for the lists of signalling codes
    TextContext m_context;
    ChannelText m_text;
    ChannelEditValue m_value;
    std::optional<Channel> m_channel;  // the channel as the fields left so far hold it
    Prompter& m_prompter;
    int m_row;

    QLineEdit* m_rx;
    QLineEdit* m_tx;
    QLineEdit* m_name;
    ToneCombo* m_rxTone;
    ToneCombo* m_txTone;
    std::array<QComboBox*, 12> m_lists{};  // by control index; 3 and 4 are the tone lists
    std::array<QCheckBox*, 5> m_boxes{};
    std::array<QLabel*, 14> m_labels{};
    QPushButton* m_ok;
    QPushButton* m_cancel;

    QString m_rxAtFocus;
    QString m_txAtFocus;
    QString m_nameAtFocus;
    bool m_squelchForTone = false;  // the squelch list was built for an RX tone
    bool m_leaving = false;
};

}  // namespace vm
