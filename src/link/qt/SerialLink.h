// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QObject>
#include <QSerialPort>
#include <QTimer>
#include <cstdint>
#include <span>

namespace vm {

/**
 * The serial port of the radio link: a QSerialPort at 9600 8N1 and a single-shot time-out
 * timer, all on the user-interface thread. Received bytes, the expired time-out and a port
 * that stops working come out as signals; the link session feeds them to its machine.
 */
class SerialLink : public QObject {
    Q_OBJECT
public:
    explicit SerialLink(QObject* parent = nullptr);
    ~SerialLink() override;

    /**
     * Opens the device, DTR and RTS switched on where it has them when `modemLines` is set.
     * Fills error on failure.
     */
    bool open(const QString& path, QString* error, bool modemLines = true);
    /** Lets the last bytes leave, then closes the port. */
    void close();
    bool isOpen() const { return m_port.isOpen(); }

    /** Sends bytes at once; nothing once the port has been lost. */
    void send(std::span<const std::uint8_t> bytes);
    /** Arms the time-out, replacing an armed one. */
    void armTimeout(int milliseconds);
    void cancelTimeout();
    /** Empties the receive and transmit buffers. */
    void flushBuffers();
    /** Closes the port and opens it again with the same settings. */
    void restart();
    /** Opens the port again if it was closed but not lost. */
    void reopenIfClosed();

signals:
    void received(const QByteArray& bytes);
    void timedOut();
    /**
     * The port stopped working (unplugged, the line closed). It is closed by then; the signal
     * comes from the event loop, never from inside a send.
     */
    void lost();

private:
    void readAvailable();
    void expire();
    void portError(QSerialPort::SerialPortError error);

    QSerialPort m_port;
    QTimer m_timeout;
    QString m_path;
    bool m_modemLines = true;
    bool m_lost = false;
    unsigned m_timeoutChanges = 0;  // arms and cancels, to tell whether a reader took over the time-out
};

}  // namespace vm
