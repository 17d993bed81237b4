// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace vm {

/** A serial device of this machine. */
struct SerialPortEntry {
    QString path;         ///< what the port is opened by, e.g. "/dev/ttyUSB0"
    QString description;  ///< what the system says the device is; may be empty
    bool usb = false;     ///< a USB adapter (the usual clone cable)
};

/**
 * Maps the program's port numbers COM1-COM20 to this machine's serial devices. On Windows a
 * number is the system port of that name. Elsewhere the numbers go, in order, to an explicit
 * device (the override), the USB adapters and then the other devices, each group sorted by
 * path; numbers beyond the devices have none.
 */
class PortCatalog {
public:
    /** The highest port number. */
    static constexpr int kPortCount = 20;

    /**
     * The devices of this machine, detected when a port is first asked for rather than here:
     * asking the system for its serial devices takes many milliseconds and is not needed until
     * the port dialog opens or a transfer starts.
     */
    PortCatalog();
    /** Takes the given devices in place of detection (ordered as detected ones are). */
    explicit PortCatalog(QList<SerialPortEntry> entries);
    /** Detects with `detect`, once, when a port is first asked for. */
    explicit PortCatalog(std::function<QList<SerialPortEntry>()> detect);

    /**
     * An explicit device path (command line) that becomes COM1; detected devices follow. A bare
     * name without "/" means the device of that name in /dev. An empty path removes it.
     */
    void setOverride(const QString& path);
    /** Several explicit devices, as setOverride makes one: they become COM1, COM2, ... in this order. */
    void setOverrides(const QStringList& paths);

    /** The device path of COM number 1-20, or "" when that number has no device. */
    QString devicePath(int number) const;
    /** The system's description of that device, or "" when there is none. */
    QString description(int number) const;
    /** "COM3" plus the device, e.g. "COM3 (/dev/ttyUSB0)"; just "COM3" without a device. */
    QString label(int number) const;

    /** Opens and closes the device at once (no long wait): true when that works. */
    static bool canOpen(const QString& path);

private:
    /** The device behind a port number, or nullptr. */
    const SerialPortEntry* entry(int number) const;
    /** Runs the pending detection, if any, and numbers the ports again. */
    void detectOnce() const;
    void rebuild() const;

    mutable std::function<QList<SerialPortEntry>()> m_detect;  ///< set until detection has run
    mutable QList<SerialPortEntry> m_detected;                 ///< in numbering order
    mutable QList<SerialPortEntry> m_ports;                    ///< device of COM1, COM2, ...
    QStringList m_overrides;
    bool m_systemNames = false;  ///< numbers are the system's own COMn names
};

}  // namespace vm
