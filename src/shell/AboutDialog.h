// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QDialog>

#include "Language.h"

namespace vm {

/** The about box: product picture, program name, version and the OK button. */
class AboutDialog : public QDialog {
    Q_OBJECT
public:
    explicit AboutDialog(Language language, QWidget* parent = nullptr);
};

}  // namespace vm
