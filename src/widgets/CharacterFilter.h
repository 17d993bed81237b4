// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QValidator>
#include <functional>
#include <optional>

class QLineEdit;

namespace vm {

/**
 * Keeps a text field to the characters its rule accepts, whether they are typed, pasted or
 * composed by an input method: each character of the new text passes through the rule, which
 * may change it (a-d to capitals) or refuse it (then it is dropped). Only printable ASCII ever
 * reaches the rule. Where the text would grow beyond the limit, the characters just before the
 * cursor (the ones being entered) are cut, so a long paste keeps its start.
 */
class CharacterFilter : public QValidator {
public:
    using Rule = std::function<std::optional<char>(char)>;

    CharacterFilter(Rule rule, int maxLength, QObject* parent = nullptr);

    State validate(QString& input, int& pos) const override;

private:
    Rule m_rule;
    int m_maxLength;
};

/** Puts a CharacterFilter on a field. */
void filterCharacters(QLineEdit* field, CharacterFilter::Rule rule, int maxLength);

/** Digits only. */
std::optional<char> acceptDigit(char c);

}  // namespace vm
