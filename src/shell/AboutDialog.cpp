// SPDX-License-Identifier: GPL-3.0-or-later

#include "AboutDialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSvgRenderer>
#include <QVBoxLayout>

#include "Bands.h"
#include "ButtonRow.h"
#include "UiText.h"
#include "VmVersion.h"

namespace vm {

namespace {

// Renders the SVG at scale device pixels per logical pixel so it stays sharp on dense screens:
// with scale 2 and a 360 by 140 size the pixmap is 720 by 280 pixels but lays out as 360 by 140.
QPixmap productPicture(qreal scale) {
    QSvgRenderer renderer(QStringLiteral(":/images/radio.svg"));
    // Falls back on 360 by 140 when the renderer reports no valid default size.
    const QSize size = renderer.defaultSize().isValid() ? renderer.defaultSize() : QSize(360, 140);
    QPixmap pixmap(size * scale);
    pixmap.setDevicePixelRatio(scale);
    // The transparent fill lets the dialog background show wherever the drawing leaves pixels
    // untouched.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    // The target rectangle is in logical units; the pixmap's device pixel ratio makes the painter
    // scale it up.
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
    return pixmap;
}

}  // namespace

AboutDialog::AboutDialog(Language language, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("aboutDialog"));
    setWindowTitle(uiText(TextId::About, language) + QLatin1Char(' ') + QString::fromLatin1(kProductTitle));
    // setWindowFlags replaces every flag, leaving only a title and a close button.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    auto* image = new QLabel(this);
    image->setObjectName(QStringLiteral("productPicture"));
    // Rendered once, at the device pixel ratio the dialog has when it is built.
    image->setPixmap(productPicture(devicePixelRatioF()));
    image->setAlignment(Qt::AlignCenter);

    auto* name = new QLabel(this);
    name->setObjectName(QStringLiteral("programInfoLabel"));
    name->setTextFormat(Qt::RichText);
    name->setAlignment(Qt::AlignCenter);
    name->setText(QStringLiteral("<p style='font-size:15pt'><b>%1</b></p><p>%2 %3</p><p>%4</p>")
                      .arg(uiText(TextId::ProgramName, language), uiText(TextId::Version, language),
                           QStringLiteral(VMPROG_VERSION), uiText(TextId::Copyright, language)));

    auto* ok = new QPushButton(uiText(TextId::OkMnemonic, language), this);
    ok->setObjectName(QStringLiteral("okButton"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    QHBoxLayout* buttons = buttonRow({ok});
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(image);
    layout->addWidget(name);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);  // a fixed-size box
}

}  // namespace vm
