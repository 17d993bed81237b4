#pragma once

#include <QDialog>

namespace vm {

/** The about box: product picture, program name, version and the OK button. */
class frmAbout : public QDialog {
    Q_OBJECT
public:
    explicit frmAbout(int language, QWidget* parent = nullptr);
};

}  // namespace vm
