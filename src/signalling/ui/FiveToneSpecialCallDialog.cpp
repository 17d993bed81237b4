// SPDX-License-Identifier: GPL-3.0-or-later

#include "FiveToneSpecialCallDialog.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <utility>

#include "ButtonRow.h"
#include "CharacterFilter.h"
#include "EnterMovesFocus.h"
#include "FillList.h"
#include "KeysAndFocus.h"
#include "Prompter.h"
#include "UiText.h"

namespace vm {

namespace {

// Converts text from the settings and error types to a QString, reading the bytes as UTF-8.
QString fromUtf8(const std::string& text) { return QString::fromStdString(text); }

// Both ID fields are built the same way: only characters that acceptIdKey passes, at most
// kIdLength of them, starting from the data call ID of a default-constructed call.
QLineEdit* idField(QWidget* parent, const char* name) {
    auto* field = new QLineEdit(parent);
    field->setObjectName(QString::fromLatin1(name));
    filterCharacters(field, FiveToneSpecialCall::acceptIdKey, static_cast<int>(FiveToneSpecialCall::kIdLength));
    field->setText(QString::fromStdString(FiveToneSpecialCall{}.dataCallId));
    return field;
}

// Setting the buddy lets the label's mnemonic move focus to its field or list.
QLabel* label(QWidget* parent, const char* name, TextId text, Language language, QWidget* buddy) {
    auto* l = new QLabel(uiText(text, language), parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setBuddy(buddy);
    return l;
}

}  // namespace

// Builds the widgets but no layout. A subclass adds its rows through headRows() and then calls
// finish(). m_head has no parent until finish() puts it into the dialog's layout.
FiveToneSpecialCallDialog::FiveToneSpecialCallDialog(Language language, Prompter& prompter, QWidget* parent)
    : QDialog(parent),
      m_language(language),
      m_prompter(prompter),
      m_head(new QGridLayout),
      m_type(new QComboBox(this)),
      m_frame(new QGroupBox(this)),
      m_dataId(idField(this, "dataCallIdField")),
      m_message(new QLineEdit(this)),
      m_aniId(idField(this, "aniIdField")),
      m_separator(new QComboBox(this)),
      m_ok(new QPushButton(uiText(TextId::Ok, language), this)),
      m_cancel(new QPushButton(uiText(TextId::Cancel, language), this)) {
    // Hides the title bar's help button.
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowTitle(uiText(TextId::SpecialCall, language));
    m_type->setObjectName(QStringLiteral("callTypeList"));
    fillList(m_type, FiveToneSpecialCall::typeList(language));
    m_frame->setObjectName(QStringLiteral("callDetailsGroup"));
    m_message->setObjectName(QStringLiteral("messageField"));
    // The message field takes only what acceptMessageKey passes, up to kMaxMessageLength
    // characters.
    filterCharacters(m_message, FiveToneSpecialCall::acceptMessageKey,
                     static_cast<int>(FiveToneSpecialCall::kMaxMessageLength));
    m_separator->setObjectName(QStringLiteral("separatorList"));
    fillList(m_separator, FiveToneSpecialCall::separatorList(language));
    m_dataIdLabel = label(this, "dataCallIdLabel", TextId::OtherSideId, language, m_dataId);
    m_messageLabel = label(this, "messageLabel", TextId::Message, language, m_message);
    m_aniIdLabel = label(this, "aniIdLabel", TextId::OtherSideId, language, m_aniId);
    m_separatorLabel = label(this, "separatorLabel", TextId::Character, language, m_separator);
    m_ok->setObjectName(QStringLiteral("okButton"));
    m_ok->setDefault(true);
    m_cancel->setObjectName(QStringLiteral("cancelButton"));
    // eventFilter selects a field's text on focus-in and checks the two ID fields on focus-out.
    for (QLineEdit* field : {m_dataId, m_message, m_aniId}) {
        field->installEventFilter(this);
    }
}

// The call-type row goes below the rows the subclass has already added. For example, after
// BotEotCallDialog puts its heading in row 0, rowCount() is 1, so the type label and list land in
// row 1.
void FiveToneSpecialCallDialog::finish() {
    auto* typeLabel = label(this, "callTypeLabel", TextId::ChooseCallingType, m_language, m_type);
    const int typeRow = m_head->rowCount();
    m_head->addWidget(typeLabel, typeRow, 0);
    m_head->addWidget(m_type, typeRow, 1);
    m_head->setHorizontalSpacing(12);
    m_head->setColumnMinimumWidth(1, 160);

    auto* fields = new QGridLayout(m_frame);
    fields->setHorizontalSpacing(12);
    fields->addWidget(m_dataIdLabel, 0, 0);
    fields->addWidget(m_dataId, 0, 1);
    fields->addWidget(m_messageLabel, 1, 0);
    fields->addWidget(m_message, 1, 1);
    fields->addWidget(m_aniIdLabel, 2, 0);
    fields->addWidget(m_aniId, 2, 1);
    fields->addWidget(m_separatorLabel, 3, 0);
    fields->addWidget(m_separator, 3, 1);
    // The message field is at least as wide as sixteen 'W' characters plus 12 pixels.
    m_message->setMinimumWidth(m_message->fontMetrics().horizontalAdvance(QStringLiteral("W")) * 16 + 12);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(m_head);
    layout->addWidget(m_frame);
    layout->addSpacing(6);
    layout->addLayout(buttonRow({m_ok, m_cancel}));
    // With a fixed size constraint, the dialog resizes to its contents, so it shrinks when
    // typeRule hides the frame or a group of fields.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Focus starts with the head rows' focusable widgets, in the order the layout holds them;
    // labels have no focus policy and drop out. The fields and buttons follow.
    QList<QWidget*> order;
    for (int i = 0; i < m_head->count(); ++i) {
        QWidget* widget = m_head->itemAt(i)->widget();
        if (widget != nullptr && widget->focusPolicy() != Qt::NoFocus) {
            order << widget;
        }
    }
    order << m_dataId << m_message << m_aniId << m_separator << m_ok << m_cancel;
    chainTabOrder(order);

    // The field visibility and frame title follow every change of the call type.
    connect(m_type, &QComboBox::currentIndexChanged, this, [this] { typeRule(); });
    // OK asks the subclass's accepted() what to do with the current choices; a false result leaves
    // the dialog open.
    connect(m_ok, &QPushButton::clicked, this, [this] {
        const FiveToneSpecialCall call = choices();
        if (accepted(call)) {
            accept();
        }
    });
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);

    // typeRule is also called directly, because setCurrentIndex emits no signal when the list
    // already shows kSendMessage.
    m_type->setCurrentIndex(FiveToneSpecialCall::kSendMessage);
    typeRule();
    EnterMovesFocus(this);
    m_type->setFocus();
}

// Each index reads -1 if its list is empty.
FiveToneSpecialCall FiveToneSpecialCallDialog::choices() const {
    FiveToneSpecialCall call;
    call.type = m_type->currentIndex();
    call.dataCallId = m_dataId->text().toStdString();
    call.message = m_message->text().toStdString();
    call.aniId = m_aniId->text().toStdString();
    call.separator = m_separator->currentIndex();
    return call;
}

// chooseType applies the chosen type's rule to a copy of the current choices. The copy then
// decides the frame's title and which of the two field groups show. Its separator is written back
// to the list, so a change the rule makes there reaches the screen.
void FiveToneSpecialCallDialog::typeRule() {
    FiveToneSpecialCall call = choices();
    call.chooseType(m_type->currentIndex());
    m_frame->setTitle(fromUtf8(FiveToneSpecialCall::frameTitle(call.type, m_language)));
    m_frame->setVisible(call.showsFrame());
    for (QWidget* widget : std::initializer_list<QWidget*>{m_dataIdLabel, m_dataId, m_messageLabel, m_message}) {
        widget->setVisible(call.showsDataCallFields());
    }
    for (QWidget* widget : std::initializer_list<QWidget*>{m_aniIdLabel, m_aniId, m_separatorLabel, m_separator}) {
        widget->setVisible(call.showsAniFields());
    }
    m_separator->setCurrentIndex(call.separator);
}

// Goes through the prompter as a warning with only an OK button; the dialog stays as it was.
void FiveToneSpecialCallDialog::refuse(const Error& error) {
    m_prompter.ask(this, Message{fromUtf8(error.message), fromUtf8(FiveToneSpecialCall::refusalTitle(m_language)),
                                 MessageIcon::Warning, MessageButtons::Ok});
}

// On a refused ID, the focus goes back to the field so the ID can be corrected first.
void FiveToneSpecialCallDialog::checkIdField(QLineEdit* field) {
    if (auto refused = FiveToneSpecialCall::checkId(field->text().toStdString(), m_language)) {
        refuse(*refused);
        field->setFocus(Qt::OtherFocusReason);
    }
}

// The base filter's result is returned, so the focus events still reach the fields.
bool FiveToneSpecialCallDialog::eventFilter(QObject* watched, QEvent* event) {
    auto* field = qobject_cast<QLineEdit*>(watched);
    if (field != nullptr && !ignoredFocusChange(event)) {
        if (event->type() == QEvent::FocusIn) {
            selectAllOnFocus(field);
        } else if (event->type() == QEvent::FocusOut && (field == m_dataId || field == m_aniId)) {
            // Checked once the focus has moved: Cancel must still close the dialog, and a message
            // box must not open inside the focus change.
            QTimer::singleShot(0, this, [this, field] {
                // These conditions are checked when the timer fires. By then the dialog may have
                // closed, Cancel may hold the focus, or a type change may have hidden the field;
                // in any of those cases no check runs.
                if (isVisible() && focusWidget() != m_cancel && field->isVisible()) {
                    checkIdField(field);
                }
            });
        }
    }
    return QDialog::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------------------------

BotEotCallDialog::BotEotCallDialog(int target, QString selfId, Language language, Prompter& prompter, QWidget* parent)
    : FiveToneSpecialCallDialog(language, prompter, parent), m_selfId(std::move(selfId)) {
    // The heading goes into row 0 across both columns before finish(), so the call type comes
    // below it.
    setObjectName(QStringLiteral("botEotCallDialog"));
    auto* heading = new QLabel(fromUtf8(FiveToneSpecialCall::heading(target, language)), this);
    heading->setObjectName(QStringLiteral("headingLabel"));
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    headRows()->addWidget(heading, 0, 0, 1, 2);
    finish();
}

// The code is composed around the self ID given at construction. A failure is reported and keeps
// the dialog open; a success is kept for code() to return.
bool BotEotCallDialog::accepted(const FiveToneSpecialCall& call) {
    const Result<std::string> composed = call.composeCode(m_selfId.toStdString(), m_language);
    if (!composed) {
        refuse(composed.error());
        return false;
    }
    m_code = fromUtf8(composed.value());
    return true;
}

// The code number list is filled and preset from the table row before it goes into row 0 of the
// head.
CodeCallDialog::CodeCallDialog(FiveToneCodeTable& table, int gridRow, Language language, Prompter& prompter,
                               QWidget* parent)
    : FiveToneSpecialCallDialog(language, prompter, parent), m_table(table), m_code(new QComboBox(this)) {
    setObjectName(QStringLiteral("codeCallDialog"));
    m_code->setObjectName(QStringLiteral("codeNumberList"));
    fillList(m_code, FiveToneSpecialCall::codeNumberList());
    m_code->setCurrentIndex(FiveToneSpecialCall::presetCode(gridRow));
    m_code->setMaxVisibleItems(16);
    headRows()->addWidget(label(this, "codeNumberLabel", TextId::ChooseEncodingGroup, language, m_code), 0, 0);
    headRows()->addWidget(m_code, 0, 1);
    finish();
}

// The index in the code number list is the code number itself.
int CodeCallDialog::chosenCode() const { return m_code->currentIndex(); }

// The choices go to the code picked in this dialog and are applied to the working table. A refusal
// is reported and keeps the dialog open.
bool CodeCallDialog::accepted(const FiveToneSpecialCall& call) {
    FiveToneSpecialCall chosen = call;
    chosen.code = m_code->currentIndex();
    if (auto refused = chosen.applyTo(m_table, m_language)) {
        refuse(*refused);
        return false;
    }
    return true;
}

}  // namespace vm
