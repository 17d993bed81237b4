#pragma once

#include <QObject>
#include <QSerialPort>
#include <QTimer>
#include <functional>

#include "LinkEvents.h"

namespace vm {

/**
 * A link machine's world in the program: a QSerialPort at 9600 8N1 and a single-shot
 * time-out timer, all on the user-interface thread. The window that owns it supplies what
 * the user sees (progress, the Retry/Cancel question, the end).
 */
class SerialLink : public QObject, public LinkEvents {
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

    /** Where received bytes and time-outs go (the machine). */
    std::function<void(std::span<const std::uint8_t>)> onReceived;
    std::function<void()> onTimeout;
    /** What the user sees. */
    std::function<void(int, int)> onProgress;
    std::function<void()> onAsk;
    std::function<void(LinkOutcome)> onFinished;
    /**
     * The port stopped working (unplugged, the line closed). It is closed by then; the call
     * comes from the event loop, never from inside a send.
     */
    std::function<void()> onPortLost;

    void send(std::span<const std::uint8_t> bytes) override;
    void armTimeout(int milliseconds) override;
    void cancelTimeout() override;
    void flushBuffers() override;
    void restartPort() override;
    void progress(int value, int maximum) override;
    void askRetryOrCancel() override;
    void finished(LinkOutcome outcome) override;

private:
    void readAvailable();
    void portError(QSerialPort::SerialPortError error);

    QSerialPort m_port;
    QTimer m_timeout;
    QString m_path;
    bool m_modemLines = true;
    bool m_lost = false;
};

}  // namespace vm
