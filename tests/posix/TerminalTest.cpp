// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <utility>

#include "FileDescriptor.h"
#include "PollRead.h"
#include "PseudoTerminal.h"
#include "RawLine.h"
#include "SerialPort.h"

namespace vm::posix {
namespace {

termios settingsOf(int fd) {
    termios t{};
    EXPECT_EQ(::tcgetattr(fd, &t), 0) << std::strerror(errno);
    return t;
}

// The bytes fd has within a second, up to size.
Bytes readSome(int fd, std::size_t size) { return test::ReadWithin(fd, size, std::chrono::seconds(1)); }

void writeAll(int fd, const Bytes& data) {
    ASSERT_EQ(::write(fd, data.data(), data.size()), static_cast<ssize_t>(data.size()));
}

// Every byte a terminal might turn into something else: CR, LF, ^C, XON, XOFF, DEL, ^D, 0xFF.
const Bytes kTouchy = {'\r', '\n', 0x03, 0x11, 0x13, 0x7F, 0x04, 0xFF, 'A'};

// What cooked line settings look like; a program may leave a device so.
void makeCooked(int fd, speed_t speed) {
    termios t = settingsOf(fd);
    t.c_iflag |= ICRNL | IXON;
    t.c_oflag |= OPOST | ONLCR;
    t.c_lflag |= ECHO | ICANON | ISIG | IEXTEN;
    ::cfsetispeed(&t, speed);
    ::cfsetospeed(&t, speed);
    ASSERT_EQ(::tcsetattr(fd, TCSANOW, &t), 0);
}

TEST(PseudoTerminal, PlaysARawSerialDeviceAt9600Baud) {
    Result<PseudoTerminal> opened = PseudoTerminal::open();
    ASSERT_TRUE(opened) << opened.error().message;
    const PseudoTerminal& pty = opened.value();
    EXPECT_EQ(pty.path().rfind("/dev/pts/", 0), 0U) << pty.path();
    EXPECT_NE(::fcntl(pty.master(), F_GETFL) & O_NONBLOCK, 0);
    EXPECT_NE(::fcntl(pty.master(), F_GETFD) & FD_CLOEXEC, 0);

    FileDescriptor device(::open(pty.path().c_str(), O_RDWR | O_NOCTTY));
    ASSERT_GE(device.get(), 0) << std::strerror(errno);
    const termios t = settingsOf(device.get());
    EXPECT_EQ(::cfgetispeed(&t), static_cast<speed_t>(B9600));
    EXPECT_EQ(::cfgetospeed(&t), static_cast<speed_t>(B9600));
    EXPECT_EQ(t.c_cflag & (CSIZE | CSTOPB | PARENB | CRTSCTS | CLOCAL | CREAD),
              static_cast<tcflag_t>(CS8 | CLOCAL | CREAD));
    EXPECT_EQ(t.c_lflag & (ECHO | ICANON | ISIG | IEXTEN), 0U);
    EXPECT_EQ(t.c_iflag & (ICRNL | IXON | IXOFF | IXANY | ISTRIP), 0U);
    EXPECT_EQ(t.c_oflag & OPOST, 0U);
    // a reader that sets nothing itself still waits for a byte instead of seeing an end
    EXPECT_EQ(t.c_cc[VMIN], 1);
    EXPECT_EQ(t.c_cc[VTIME], 0);

    // the bytes cross both ways as they are
    writeAll(device.get(), kTouchy);
    EXPECT_EQ(readSome(pty.master(), kTouchy.size()), kTouchy);
    writeAll(pty.master(), kTouchy);
    EXPECT_EQ(readSome(device.get(), kTouchy.size()), kTouchy);
}

TEST(PseudoTerminal, TheLineStaysUpBetweenConnectionsAndGoesWithTheOwner) {
    Result<PseudoTerminal> opened = PseudoTerminal::open();
    ASSERT_TRUE(opened) << opened.error().message;
    PseudoTerminal pty = std::move(opened).value();
    {
        FileDescriptor device(::open(pty.path().c_str(), O_RDWR | O_NOCTTY));
        ASSERT_GE(device.get(), 0);
    }
    // no hang-up (EIO) after the program closed the device: there is simply nothing to read
    std::uint8_t byte = 0;
    EXPECT_EQ(::read(pty.master(), &byte, 1), -1);
    EXPECT_EQ(errno, EAGAIN);

    // a moved pair has one owner, and the line goes with it: a program still holding the device
    // sees it hung up (asked by its open descriptor, as the path may already serve a new terminal
    // of another test)
    const std::string path = pty.path();
    FileDescriptor device(::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK));
    ASSERT_GE(device.get(), 0) << std::strerror(errno);
    {
        PseudoTerminal owner = std::move(pty);
        pollfd up{device.get(), POLLIN, 0};
        EXPECT_EQ(::poll(&up, 1, 0), 0);  // the owner keeps the line up
    }
    pollfd gone{device.get(), POLLIN, 0};
    ASSERT_EQ(::poll(&gone, 1, 1000), 1);
    EXPECT_NE(gone.revents & POLLHUP, 0);
}

TEST(PseudoTerminal, KeepRawUndoesWhatAProgramTurnedOnButKeepsItsSpeed) {
    Result<PseudoTerminal> opened = PseudoTerminal::open();
    ASSERT_TRUE(opened) << opened.error().message;
    const PseudoTerminal& pty = opened.value();
    FileDescriptor device(::open(pty.path().c_str(), O_RDWR | O_NOCTTY));
    ASSERT_GE(device.get(), 0);
    makeCooked(device.get(), B4800);

    pty.keepRaw();
    const termios t = settingsOf(device.get());
    EXPECT_EQ(t.c_lflag & (ECHO | ICANON | ISIG | IEXTEN), 0U);
    EXPECT_EQ(t.c_iflag & (ICRNL | IXON), 0U);
    EXPECT_EQ(t.c_oflag & OPOST, 0U);
    EXPECT_EQ(::cfgetospeed(&t), static_cast<speed_t>(B4800));
    // with echo off the master's own bytes do not come back to it
    writeAll(pty.master(), kTouchy);
    EXPECT_EQ(readSome(device.get(), kTouchy.size()), kTouchy);
    EXPECT_EQ(readSome(pty.master(), 1), Bytes{});
}

TEST(SerialPort, OpensRawAt9600AndPutsTheOldSettingsBack) {
    Result<PseudoTerminal> opened = PseudoTerminal::open();
    ASSERT_TRUE(opened) << opened.error().message;
    const PseudoTerminal& pty = opened.value();
    FileDescriptor watcher(::open(pty.path().c_str(), O_RDWR | O_NOCTTY));  // sees the settings both share
    ASSERT_GE(watcher.get(), 0);
    makeCooked(watcher.get(), B4800);
    const termios before = settingsOf(watcher.get());

    SerialPort port;
    const Result<bool> open = port.open(pty.path());
    ASSERT_TRUE(open) << open.error().message;
    termios t = settingsOf(watcher.get());
    EXPECT_EQ(::cfgetospeed(&t), static_cast<speed_t>(B9600));
    EXPECT_EQ(t.c_cflag & (CSIZE | CSTOPB | PARENB | CRTSCTS), static_cast<tcflag_t>(CS8));
    EXPECT_EQ(t.c_lflag & (ECHO | ICANON | ISIG), 0U);
    EXPECT_EQ(t.c_iflag & (IXON | IXOFF | IXANY | ICRNL), 0U);
    EXPECT_EQ(t.c_cc[VMIN], 0);

    // bytes both ways, and a wait with nothing to read ends empty
    ASSERT_TRUE(port.write(kTouchy.data(), kTouchy.size()));
    EXPECT_EQ(readSome(pty.master(), kTouchy.size()), kTouchy);
    writeAll(pty.master(), kTouchy);
    std::uint8_t buffer[32];
    EXPECT_EQ(port.read(buffer, sizeof buffer, 1000), static_cast<long>(kTouchy.size()));
    EXPECT_EQ(Bytes(buffer, buffer + kTouchy.size()), kTouchy);
    EXPECT_EQ(port.read(buffer, sizeof buffer, 20), 0);

    port.close();
    EXPECT_FALSE(port.isOpen());
    t = settingsOf(watcher.get());
    EXPECT_EQ(std::memcmp(&t, &before, sizeof t), 0);
}

TEST(SerialPort, SaysWhyAPortCannotBeUsed) {
    const std::pair<std::string, std::string> cases[] = {
        {"/nonexistent/tty", std::string("/nonexistent/tty: cannot open the port: ") + std::strerror(ENOENT)},
        {"/dev/null", std::string("/dev/null: not a serial port: ") + std::strerror(ENOTTY)},
    };
    for (const auto& [path, message] : cases) {
        SerialPort port;
        const Result<bool> open = port.open(path);
        ASSERT_FALSE(open) << path;
        EXPECT_EQ(open.error().message, message);
        EXPECT_FALSE(port.isOpen());
    }
}

}  // namespace
}  // namespace vm::posix
