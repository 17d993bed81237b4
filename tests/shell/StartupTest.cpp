// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QTemporaryDir>
#include <optional>
#include <string>
#include <vector>

#include "AppIcon.h"
#include "Application.h"
#include "CommandTable.h"

namespace vm::test {
namespace {

QImage imageOf(const QPixmap& pixmap) { return pixmap.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied); }

struct IconCase {
    QString name;
    QString selectedName;  // empty: none
    std::vector<int> sizes;
};

// Every icon the windows show, at the sizes they draw it (and twice those), looks exactly as its
// SVG drawn at that size; so does a size rendered from the SVG on demand, and the modes the style
// derives (greyed when disabled).
TEST(AppIcon, EverySizeAndModeLooksAsTheSvgDrawnAtThatSize) {
    std::vector<IconCase> cases;
    for (const CommandEntry& entry : Commands()) {
        if (entry.icon != nullptr) {
            // 16 and 32: menus; 24 and 48: the tool bar; 36: a size with no rendering of its own.
            cases.push_back(
                {QString::fromLatin1(entry.icon).section(QLatin1Char('.'), 0, 0), {}, {16, 24, 32, 48, 36}});
        }
    }
    ASSERT_GT(cases.size(), 20U);
    cases.push_back({QStringLiteral("tree-item"), QStringLiteral("tree-item-selected"), {20, 40, 36}});
    cases.push_back({QStringLiteral("tree-root"), {}, {16, 20, 32, 40, 64, 128, 36}});

    for (const IconCase& c : cases) {
        const QIcon icon = AppIcon(c.name, c.selectedName);
        QIcon svg(QStringLiteral(":/icons/") + c.name + QStringLiteral(".svg"));
        if (!c.selectedName.isEmpty()) {
            svg.addFile(QStringLiteral(":/icons/") + c.selectedName + QStringLiteral(".svg"), {}, QIcon::Selected);
        }
        for (const int side : c.sizes) {
            const QSize size(side, side);
            for (const QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled, QIcon::Selected}) {
                const QImage expected = imageOf(svg.pixmap(size, mode));
                ASSERT_FALSE(expected.isNull()) << c.name.toStdString();
                EXPECT_TRUE(imageOf(icon.pixmap(size, mode)) == expected)
                    << c.name.toStdString() << " at " << side << ", mode " << mode;
            }
        }
    }
}

// The sizes the windows use at scale 1 and 2 were rendered when the program was built, each
// exactly as its SVG draws at that size.
TEST(AppIcon, TheSizesTheWindowsUseAreRenderedAtBuildTime) {
    std::vector<std::pair<QString, std::vector<int>>> rendered;
    for (const CommandEntry& entry : Commands()) {
        if (entry.icon != nullptr) {
            rendered.push_back({QString::fromLatin1(entry.icon).section(QLatin1Char('.'), 0, 0), {16, 24, 32, 48}});
        }
    }
    rendered.push_back({QStringLiteral("tree-item"), {20, 40}});
    rendered.push_back({QStringLiteral("tree-item-selected"), {20, 40}});
    // The tree's root, and the window icon at the sizes the X11 window manager is offered.
    rendered.push_back({QStringLiteral("tree-root"), {16, 20, 32, 40, 64, 128}});
    for (const auto& [name, sizes] : rendered) {
        const QIcon svg(QStringLiteral(":/icons/") + name + QStringLiteral(".svg"));
        for (const int side : sizes) {
            const QImage png(QStringLiteral(":/icons/%1-%2.png").arg(name).arg(side));
            ASSERT_FALSE(png.isNull()) << name.toStdString() << " " << side;
            EXPECT_TRUE(png.convertToFormat(QImage::Format_ARGB32_Premultiplied) ==
                        imageOf(svg.pixmap(QSize(side, side), 1.0)))
                << name.toStdString() << " " << side;
        }
    }
}

// Sets an environment variable for the length of a test, or unsets it; puts it back after.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const std::optional<QByteArray>& value) : m_name(name) {
        if (qEnvironmentVariableIsSet(name)) {
            m_old = qgetenv(name);
        }
        if (value) {
            qputenv(name, *value);
        } else {
            qunsetenv(name);
        }
    }
    ~ScopedVariable() {
        if (m_old) {
            qputenv(m_name, *m_old);
        } else {
            qunsetenv(m_name);
        }
    }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    const char* m_name;
    std::optional<QByteArray> m_old;
};

bool makeSocket(const QString& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    if (fd < 0 || static_cast<std::size_t>(name.size()) >= sizeof(address.sun_path)) {
        return false;
    }
    std::copy(name.begin(), name.end(), address.sun_path);
    const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
    ::close(fd);  // the socket file stays
    return bound;
}

TEST(SessionBus, IsThereWhenTheSessionNamesOneOrTheUsersBusSocketExists) {
    QTemporaryDir withSocket;
    QTemporaryDir withFile;
    QTemporaryDir empty;
    ASSERT_TRUE(withSocket.isValid() && withFile.isValid() && empty.isValid());
    ASSERT_TRUE(makeSocket(withSocket.filePath(QStringLiteral("bus"))));
    QFile file(withFile.filePath(QStringLiteral("bus")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();

    struct Case {
        const char* name;
        std::optional<QByteArray> address;
        std::optional<QString> runtimeDir;
        bool available;
    };
    const Case cases[] = {
        {"address", QByteArray("unix:path=/run/user/1000/bus"), std::nullopt, true},
        {"address and socket", QByteArray("unix:path=/elsewhere"), withSocket.path(), true},
        {"socket", std::nullopt, withSocket.path(), true},
        {"a file that is no socket", std::nullopt, withFile.path(), false},
        {"no bus in the runtime folder", std::nullopt, empty.path(), false},
        {"nothing", std::nullopt, std::nullopt, false},
    };
    for (const Case& c : cases) {
        ScopedVariable address("DBUS_SESSION_BUS_ADDRESS", c.address);
        ScopedVariable runtime("XDG_RUNTIME_DIR", c.runtimeDir
                                                      ? std::optional<QByteArray>(QFile::encodeName(*c.runtimeDir))
                                                      : std::nullopt);
        EXPECT_EQ(SessionBusAvailable(), c.available) << c.name;
    }
}

}  // namespace
}  // namespace vm::test
