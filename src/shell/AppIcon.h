// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QIcon>
#include <QString>

namespace vm {

/**
 * The program's icon NAME (a file icons/NAME.svg). The sizes the windows use were rendered from
 * the SVG into PNGs when the program was built (icons/NAME-SIZE.png); those are what start-up and
 * ordinary painting load, so no SVG is parsed for them. Any other size (another screen scale) is
 * rendered from the SVG when first asked for, as an SVG icon would be, so every size looks the
 * same as the SVG drawn at that size.
 */
QIcon AppIcon(const QString& name);

/** The same, with another picture for the selected state (a tree node under the selection). */
QIcon AppIcon(const QString& name, const QString& selectedName);

}  // namespace vm
