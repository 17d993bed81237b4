#pragma once

#include <QDialog>
#include <array>

#include "RadioImage.h"
#include "RadioInfo.h"

namespace vm {

/**
 * The radio information window: the identification data of an image in fourteen read-only
 * fields Text1(0)-Text1(13) (9 takes several lines; 10-13 sit in the dealer frame) and a
 * Close button. It keeps nothing of the image after it has been built.
 */
class RadioInfoWindow : public QDialog {
    Q_OBJECT
public:
    RadioInfoWindow(const RadioImage& image, int language, QWidget* parent = nullptr);

    /** The field Text1(index): a QLineEdit, or a QPlainTextEdit for index 9. */
    QWidget* field(int index) const { return m_fields[static_cast<std::size_t>(index)]; }

private:
    std::array<QWidget*, kRadioInfoFieldCount> m_fields{};
};

}  // namespace vm
