// SPDX-License-Identifier: GPL-3.0-or-later

// Build-time tool: renders the program's SVG icons into PNGs at the sizes the windows use, the
// way Qt's SVG icon engine renders them, so the program need not parse SVG at start-up.
// Usage: vm_render_icons SVG_FOLDER OUT_FOLDER NAME:SIZE[,SIZE...]...
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QStringList>
#include <QSvgRenderer>
#include <cstdio>

int main(int argc, char** argv) {
    // Setting this before QGuiApplication is created lets the tool run without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    // The arguments after the program name are the SVG folder, the output folder and at least one
    // request.
    if (args.size() < 4) {
        std::fprintf(stderr, "usage: vm_render_icons SVG_FOLDER OUT_FOLDER NAME:SIZE[,SIZE...]...\n");
        return 2;
    }
    const QDir sources(args.at(1));
    const QDir out(args.at(2));
    if (!out.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "vm_render_icons: cannot create %s\n", qPrintable(out.path()));
        return 1;
    }
    for (const QString& request : args.mid(3)) {
        // A request "tree-item:20,40" gives the name "tree-item" and the sizes 20 and 40.
        const QString name = request.section(QLatin1Char(':'), 0, 0);
        const QStringList sizes = request.section(QLatin1Char(':'), 1).split(QLatin1Char(','), Qt::SkipEmptyParts);
        QSvgRenderer renderer(sources.filePath(name + QStringLiteral(".svg")));
        // A missing or invalid SVG, or a request with no sizes, stops the whole run with exit code
        // 1.
        if (!renderer.isValid() || sizes.isEmpty()) {
            std::fprintf(stderr, "vm_render_icons: cannot render %s\n", qPrintable(request));
            return 1;
        }
        for (const QString& text : sizes) {
            const int side = text.toInt();
            QSize size = renderer.defaultSize();
            // Scaling the SVG's own size to fit a side x side box gives exactly side x side only
            // for a square source: 24x24 at 20 gives 20x20, while 24x12 gives 20x10 and fails. A
            // size that is not a number reads as 0 and fails too.
            size.scale(side, side, Qt::KeepAspectRatio);
            if (side <= 0 || size != QSize(side, side)) {
                std::fprintf(stderr, "vm_render_icons: %s is not square at size %s\n", qPrintable(name),
                             qPrintable(text));
                return 1;
            }
            QImage image(size, QImage::Format_ARGB32_Premultiplied);
            // A new QImage's pixels are uninitialized, so the image is cleared to transparent
            // before painting.
            image.fill(0);
            QPainter painter(&image);
            renderer.render(&painter);
            // The painter is ended so that all drawing is finished before the image is saved.
            painter.end();
            // The output is named after the name and the size as written, for example
            // tree-item-20.png.
            const QString path = out.filePath(name + QLatin1Char('-') + text + QStringLiteral(".png"));
            if (!image.save(path, "PNG")) {
                std::fprintf(stderr, "vm_render_icons: cannot write %s\n", qPrintable(path));
                return 1;
            }
        }
    }
    return 0;
}
