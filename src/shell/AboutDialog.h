#pragma once

#include <QDialog>

namespace vm {

/** The about box: product picture, program name, version and the OK button. */
class AboutDialog : public QDialog {
    Q_OBJECT
public:
    explicit AboutDialog(int language, QWidget* parent = nullptr);
};

}  // namespace vm
