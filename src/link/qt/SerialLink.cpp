// SPDX-License-Identifier: GPL-3.0-or-later

#include "SerialLink.h"

namespace vm {

SerialLink::SerialLink(QObject* parent) : QObject(parent) {
    m_timeout.setSingleShot(true);
    m_timeout.setTimerType(Qt::PreciseTimer);
    connect(&m_timeout, &QTimer::timeout, this, &SerialLink::expire);
    connect(&m_port, &QSerialPort::readyRead, this, &SerialLink::readAvailable);
    connect(&m_port, &QSerialPort::errorOccurred, this, &SerialLink::portError);
}

SerialLink::~SerialLink() { close(); }

bool SerialLink::open(const QString& path, QString* error, bool modemLines) {
    if (m_port.isOpen()) {
        return true;
    }
    m_path = path;
    m_modemLines = modemLines;
    m_port.setPortName(path);
    m_port.setBaudRate(QSerialPort::Baud9600);
    m_port.setDataBits(QSerialPort::Data8);
    m_port.setParity(QSerialPort::NoParity);
    m_port.setStopBits(QSerialPort::OneStop);
    m_port.setFlowControl(QSerialPort::NoFlowControl);
    if (!m_port.open(QIODevice::ReadWrite)) {
        if (error != nullptr) {
            *error = m_port.errorString();
        }
        return false;
    }
    if (modemLines) {
        // A pseudo-terminal (the simulator) has no modem lines; that is no reason to stop.
        m_port.setDataTerminalReady(true);
        m_port.setRequestToSend(true);
    }
    m_port.clearError();
    m_port.clear();
    return true;
}

void SerialLink::close() {
    m_timeout.stop();
    if (m_port.isOpen()) {
        if (m_port.bytesToWrite() > 0) {
            m_port.waitForBytesWritten(200);  // "END" or "E" must reach the radio
        }
        m_port.close();
    }
}

void SerialLink::send(std::span<const std::uint8_t> bytes) {
    if (!m_port.isOpen() || m_lost) {
        return;  // the port is gone; the loss has been or is being reported
    }
    m_port.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
    m_port.flush();  // on its way now, not at the next turn of the event loop
}

void SerialLink::armTimeout(int milliseconds) {
    ++m_timeoutChanges;
    if (!m_lost) {
        m_timeout.start(milliseconds);
    }
}

void SerialLink::cancelTimeout() {
    ++m_timeoutChanges;
    m_timeout.stop();
}

void SerialLink::expire() {
    // A computer too busy to run the program on time wakes with the time-out and the answer both
    // waiting: the bytes the line holds go first, and the time-out counts only when whoever
    // reads them still waits for more (it neither re-armed nor cancelled it).
    const unsigned changes = m_timeoutChanges;
    if (m_port.isOpen() && !m_lost) {
        if (m_port.waitForReadyRead(0)) {
            readAvailable();
        }
        if (m_port.error() == QSerialPort::TimeoutError) {
            m_port.clearError();  // nothing was waiting
        }
    }
    if (changes == m_timeoutChanges && !m_lost) {
        emit timedOut();
    }
}

void SerialLink::flushBuffers() {
    if (m_port.isOpen()) {
        m_port.clear();
    }
}

void SerialLink::restart() {
    if (m_lost) {
        return;
    }
    m_port.close();
    QString ignored;
    open(m_path, &ignored, m_modemLines);
}

void SerialLink::reopenIfClosed() {
    if (!m_port.isOpen() && !m_lost) {
        QString ignored;
        open(m_path, &ignored, m_modemLines);
    }
}

void SerialLink::portError(QSerialPort::SerialPortError error) {
    switch (error) {
        case QSerialPort::ResourceError:
        case QSerialPort::ReadError:
        case QSerialPort::WriteError:
        case QSerialPort::UnknownError: break;
        default: return;  // no error, a time-out of a blocking call, or a failed open (reported by open)
    }
    if (!m_port.isOpen() || m_lost) {
        return;
    }
    // A dead port left open keeps the event loop busy with failing reads and writes; it is
    // closed at the next turn of the loop, outside the port's own notification.
    m_lost = true;
    m_timeout.stop();
    QTimer::singleShot(0, this, [this] {
        m_port.close();
        emit lost();
    });
}

void SerialLink::readAvailable() {
    const QByteArray bytes = m_port.readAll();
    if (!bytes.isEmpty()) {
        emit received(bytes);
    }
}

}  // namespace vm
