// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QDialog>
#include <array>

#include "Language.h"
#include "RadioImage.h"
#include "RadioInfo.h"

namespace vm {

/**
 * The radio information window: the identification data of an image in fourteen read-only
 * fields, from the area code to the seller (the maintenance description takes several lines;
 * the dealer's four fields sit in a frame of their own), and a Close button. It keeps nothing
 * of the image after it has been built.
 */
class RadioInfoWindow : public QDialog {
    Q_OBJECT
public:
    RadioInfoWindow(const RadioImage& image, Language language, QWidget* parent = nullptr);

    /** The field of a radio information line (0-13): a QLineEdit, or a QPlainTextEdit for 9. */
    QWidget* field(int index) const { return m_fields[static_cast<std::size_t>(index)]; }

private:
    std::array<QWidget*, kRadioInfoFieldCount> m_fields{};
};

}  // namespace vm
