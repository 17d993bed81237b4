// SPDX-License-Identifier: GPL-3.0-or-later

#include "AppIcon.h"

#include <QApplication>
#include <QFile>
#include <QHash>
#include <QIconEngine>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QStyleOption>
#include <memory>

namespace vm {

namespace {

QString svgPath(const QString& name) { return QStringLiteral(":/icons/") + name + QStringLiteral(".svg"); }

QString pngPath(const QString& name, const QSize& size) {
    return QStringLiteral(":/icons/") + name + QLatin1Char('-') + QString::number(size.width()) +
           QStringLiteral(".png");
}

// Serves the PNGs rendered at build time and falls back on the SVG for other sizes. Like the
// SVG icon engine, a mode without a picture of its own shows the normal picture as the style
// draws that mode (greyed when disabled).
class PrerenderedIconEngine : public QIconEngine {
public:
    PrerenderedIconEngine(const QString& normal, const QString& selected) : m_normal(normal), m_selected(selected) {}

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        const quint64 key = (quint64(quint32(size.width())) << 32) | (quint64(quint32(size.height())) << 8) |
                            (quint64(mode) << 1) | quint64(state);
        const auto cached = m_cache.constFind(key);
        if (cached != m_cache.constEnd()) {
            return *cached;
        }
        QPixmap result;
        const bool ownPicture = mode == QIcon::Normal || (mode == QIcon::Selected && !m_selected.isEmpty());
        const QString name = mode == QIcon::Selected && !m_selected.isEmpty() ? m_selected : m_normal;
        const QString png = pngPath(name, size);
        if (size.width() == size.height() && QFile::exists(png)) {
            result = QPixmap(png);
            if (!ownPicture && !result.isNull()) {
                QStyleOption option(0);
                option.palette = QGuiApplication::palette();
                const QPixmap generated = QApplication::style()->generatedIconPixmap(mode, result, &option);
                if (!generated.isNull()) {
                    result = generated;
                }
            }
        } else {
            result = svgIcon().pixmap(size, 1.0, mode, state);  // `size` is in device pixels already
        }
        m_cache.insert(key, result);
        return result;
    }

    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return pixmap(size, mode, state).size();
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
        QSize size = rect.size();
        if (painter->device() != nullptr) {
            size *= painter->device()->devicePixelRatio();
        }
        painter->drawPixmap(rect, pixmap(size, mode, state));
    }

    QIconEngine* clone() const override { return new PrerenderedIconEngine(m_normal, m_selected); }

    QString key() const override { return QStringLiteral("vmprog-prerendered"); }

private:
    // Made, and its SVG parsed, only when a size without a PNG is asked for.
    const QIcon& svgIcon() {
        if (!m_svg) {
            m_svg = std::make_unique<QIcon>(svgPath(m_normal));
            if (!m_selected.isEmpty()) {
                m_svg->addFile(svgPath(m_selected), {}, QIcon::Selected);
            }
        }
        return *m_svg;
    }

    QString m_normal;
    QString m_selected;
    std::unique_ptr<QIcon> m_svg;
    QHash<quint64, QPixmap> m_cache;
};

}  // namespace

QIcon AppIcon(const QString& name) { return QIcon(new PrerenderedIconEngine(name, QString())); }

QIcon AppIcon(const QString& name, const QString& selectedName) {
    return QIcon(new PrerenderedIconEngine(name, selectedName));
}

}  // namespace vm
