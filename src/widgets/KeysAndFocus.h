// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QList>

class QEvent;
class QKeyEvent;
class QLineEdit;
class QMouseEvent;
class QWidget;

namespace vm {

/** Return on the main keyboard or Enter on the keypad. */
bool isEnter(const QKeyEvent* event);

/**
 * What typedCharacter reports for a key whose text is not printable ASCII (an accented
 * letter, a control code such as Ctrl+A). Fields differ here: some let the text field have
 * such keys, others refuse them.
 */
enum class OtherText {
    Passed,   ///< 0, as for a key that only moves the caret
    Refused,  ///< 0x7F, which no field rule accepts
};

/**
 * The character a key press types, as the field rules see it: '\r' for Enter, '\b' for
 * Backspace, '\x1b' for Escape, the character of a printable ASCII key, 0 for keys that only
 * move the caret or the focus (arrows, Tab, Delete) and `other` for any other text.
 */
char typedCharacter(const QKeyEvent* event, OtherText other);

/**
 * True when a focus event only follows the window being activated or a drop-down list
 * opening or closing: the user has not entered or left the field.
 */
bool ignoredFocusChange(const QEvent* event);

/**
 * Selects the whole text of a field the focus has just entered. A click places the caret
 * after the focus arrived, so the text is selected again once the click is through.
 */
void selectAllOnFocus(QLineEdit* field);

/** Makes Tab walk the widgets in the order given (Shift+Tab the other way). */
void chainTabOrder(const QList<QWidget*>& order);

/** The service gesture: the right button with Shift, Ctrl and Alt all held. */
bool isServiceClick(const QMouseEvent* event);

}  // namespace vm
