#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <optional>

#include "Application.h"

namespace vm::test {
namespace {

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
