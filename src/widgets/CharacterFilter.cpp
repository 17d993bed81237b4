// SPDX-License-Identifier: GPL-3.0-or-later

#include "CharacterFilter.h"

#include <QLineEdit>
#include <utility>

namespace vm {

CharacterFilter::CharacterFilter(Rule rule, int maxLength, QObject* parent)
    : QValidator(parent), m_rule(std::move(rule)), m_maxLength(maxLength) {}

// The text is rebuilt on every call, and the cursor is recounted among the kept characters so that
// it stays at the same place in the new text. For example, with acceptDigit, "1a2" with the cursor
// at 3 becomes "12" with the cursor at 2.
QValidator::State CharacterFilter::validate(QString& input, int& pos) const {
    QString kept;
    kept.reserve(input.size());
    int keptBeforeCursor = 0;
    for (qsizetype i = 0; i < input.size(); ++i) {
        const char16_t code = input.at(i).unicode();
        std::optional<char> accepted;
        // Anything outside printable ASCII is dropped without reaching the rule.
        if (code >= 0x20 && code <= 0x7E) {
            accepted = m_rule(static_cast<char>(code));
        }
        if (accepted) {
            kept.append(QLatin1Char(*accepted));
            if (i < pos) {
                ++keptBeforeCursor;
            }
        }
    }
    // New text ends at the cursor (typed, pasted or composed): what does not fit is cut there.
    const qsizetype excess = kept.size() - m_maxLength;
    if (excess > 0) {
        // The cut has to fit before the cursor. If fewer kept characters lie there than must go,
        // the edit is refused. For example, with a limit of 4, "123456" with the cursor at 6
        // becomes "1234" with the cursor at 4.
        if (keptBeforeCursor < excess) {
            return Invalid;
        }
        keptBeforeCursor -= static_cast<int>(excess);
        kept.remove(keptBeforeCursor, excess);
    }
    input = kept;
    pos = keptBeforeCursor;
    return Acceptable;
}

void filterCharacters(QLineEdit* field, CharacterFilter::Rule rule, int maxLength) {
    field->setValidator(new CharacterFilter(std::move(rule), maxLength, field));
}

std::optional<char> acceptDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c;
    }
    return std::nullopt;
}

}  // namespace vm
