// SPDX-License-Identifier: GPL-3.0-or-later

#include "DtmfSpecialCallDialog.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <utility>

#include "ButtonRow.h"
#include "CharacterFilter.h"
#include "EnterMovesFocus.h"
#include "FillList.h"
#include "KeysAndFocus.h"
#include "SpecialCall.h"
#include "UiText.h"

namespace vm {

// The self ID is copied once and used only to compose. The other-ID field accepts digits up to
// kOtherIdMaxLength and starts with a default SpecialCall's otherId.
DtmfSpecialCallDialog::DtmfSpecialCallDialog(QString selfId, Language language, QWidget* parent)
    : QDialog(parent),
      m_selfId(std::move(selfId)),
      m_type(new QComboBox(this)),
      m_otherLabel(new QLabel(this)),
      m_otherId(new QLineEdit(this)),
      m_ok(new QPushButton(this)),
      m_cancel(new QPushButton(this)) {
    setObjectName(QStringLiteral("dtmfSpecialCallDialog"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowTitle(uiText(TextId::SpecialCall, language));

    auto* typeLabel = new QLabel(uiText(TextId::ChooseCallingType, language), this);
    typeLabel->setObjectName(QStringLiteral("callTypeLabel"));
    typeLabel->setBuddy(m_type);
    m_type->setObjectName(QStringLiteral("callTypeList"));
    fillList(m_type, SpecialCall::typeList());
    m_otherLabel->setObjectName(QStringLiteral("otherIdLabel"));
    m_otherLabel->setText(uiText(TextId::OtherSideId, language));
    m_otherLabel->setBuddy(m_otherId);
    m_otherId->setObjectName(QStringLiteral("otherIdField"));
    filterCharacters(m_otherId, acceptDigit, static_cast<int>(SpecialCall::kOtherIdMaxLength));
    m_otherId->setText(QString::fromStdString(SpecialCall{}.otherId));
    m_otherId->installEventFilter(this);
    m_ok->setObjectName(QStringLiteral("okButton"));
    m_ok->setText(uiText(TextId::Ok, language));
    m_ok->setDefault(true);
    m_cancel->setObjectName(QStringLiteral("cancelButton"));
    m_cancel->setText(uiText(TextId::Cancel, language));

    auto* form = new QGridLayout;
    form->setHorizontalSpacing(12);
    form->setVerticalSpacing(8);
    form->addWidget(typeLabel, 0, 0);
    form->addWidget(m_type, 0, 1);
    form->addWidget(m_otherLabel, 1, 0);
    form->addWidget(m_otherId, 1, 1);
    form->setColumnMinimumWidth(1, 140);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addSpacing(10);
    layout->addLayout(buttonRow({m_ok, m_cancel}));
    layout->setSizeConstraint(QLayout::SetFixedSize);
    chainTabOrder({m_type, m_otherId, m_ok, m_cancel});

    // Any change of call type shows or hides the other-ID row through typeRule.
    connect(m_type, &QComboBox::currentIndexChanged, this, [this] { typeRule(); });
    // The other ID is normalised first, since OK as the default button can fire while the field
    // still has the focus. After Cancel, m_composed stays empty.
    connect(m_ok, &QPushButton::clicked, this, [this] {
        leaveOtherId();
        SpecialCall call;
        call.type = m_type->currentIndex();
        call.otherId = m_otherId->text().toStdString();
        m_composed = QString::fromStdString(call.compose(m_selfId.toStdString()));
        accept();
    });
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);

    // typeRule is also called directly, because setting the index the list already holds emits no
    // change signal.
    m_type->setCurrentIndex(SpecialCall::kAni);
    typeRule();
    EnterMovesFocus(this);
    m_type->setFocus();
}

// A SpecialCall carrying only the type decides visibility, and label and field always switch
// together.
void DtmfSpecialCallDialog::typeRule() {
    SpecialCall call;
    call.type = m_type->currentIndex();
    m_otherLabel->setVisible(call.showsOtherId());
    m_otherId->setVisible(call.showsOtherId());
}

// The field's text goes through SpecialCall::leaveOtherId and comes back as that call leaves it.
void DtmfSpecialCallDialog::leaveOtherId() {
    SpecialCall call;
    call.otherId = m_otherId->text().toStdString();
    call.leaveOtherId();
    m_otherId->setText(QString::fromStdString(call.otherId));
}

// Only the other-ID field is acted on: entering selects its text, and leaving normalises it,
// unless ignoredFocusChange reports the change. The event always goes on to the base filter.
bool DtmfSpecialCallDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_otherId && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) &&
        !ignoredFocusChange(event)) {
        if (event->type() == QEvent::FocusIn) {
            selectAllOnFocus(m_otherId);
        } else {
            leaveOtherId();
        }
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace vm
