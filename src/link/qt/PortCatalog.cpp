// SPDX-License-Identifier: GPL-3.0-or-later

#include "PortCatalog.h"

#include <QSerialPort>
#include <QSerialPortInfo>
#include <algorithm>
#include <utility>

namespace vm {

namespace {

// Maps the program's port numbers 1 to kPortCount to serial devices. On the first lookup, entry
// calls detectOnce, which fills m_detected from Qt's port list; a device counts as USB when it has
// a vendor id or a ttyUSB/ttyACM name. rebuild sorts the devices with USB ones first, then by path
// with embedded numbers compared by value, and lays out m_ports with the overrides first. On
// Windows every COMn name up to kPortCount follows the overrides; elsewhere the remaining detected
// devices follow them. canOpen is a separate static probe that opens a device and closes it again.
QString comName(int number) { return QStringLiteral("COM%1").arg(number); }

// The number of digits from position i on.
qsizetype digitRun(const QString& text, qsizetype i) {
    qsizetype end = i;
    // The result is 0 when position i holds a non-digit or is the end of the text.
    while (end < text.size() && text.at(end).isDigit()) {
        ++end;
    }
    return end - i;
}

// Path order with numbers compared by value, so /dev/ttyS2 comes before /dev/ttyS10.
bool pathBefore(const QString& a, const QString& b) {
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < a.size() && j < b.size()) {
        const qsizetype runA = digitRun(a, i);
        const qsizetype runB = digitRun(b, j);
        if (runA > 0 && runB > 0) {
            const QStringView numberA = QStringView(a).mid(i, runA);
            const QStringView numberB = QStringView(b).mid(j, runB);
            // Without leading zeros the longer run is the larger number.
            const auto trimmed = [](QStringView n) {
                while (n.size() > 1 && n.front() == QLatin1Char('0')) {
                    n = n.mid(1);
                }
                return n;
            };
            const QStringView valueA = trimmed(numberA);
            const QStringView valueB = trimmed(numberB);
            // For example, "ttyS007" against "ttyS10": the runs "007" and "10" trim to "7" and
            // "10", and length 1 < 2 puts the first path before the second.
            if (valueA.size() != valueB.size()) {
                return valueA.size() < valueB.size();
            }
            // Equal values with different leading zeros, such as "02" and "2", compare equal, and
            // the scan moves past both runs.
            if (const int order = valueA.compare(valueB); order != 0) {
                return order < 0;
            }
            i += runA;
            j += runB;
            continue;
        }
        // Two non-digits, or a digit against a non-digit, compare by UTF-16 code unit.
        if (a.at(i) != b.at(j)) {
            return a.at(i) < b.at(j);
        }
        ++i;
        ++j;
    }
    // When one path runs out, the side with fewer characters left comes first, so a prefix sorts
    // before its extensions; equal remainders give false, which keeps the ordering strict.
    return a.size() - i < b.size() - j;
}

// USB adapters first (the clone cable is nearly always one), then the rest.
void sortForNumbering(QList<SerialPortEntry>& entries) {
    // The stable sort keeps detection order for entries that compare equal, such as paths that
    // differ only in leading zeros.
    std::stable_sort(entries.begin(), entries.end(), [](const SerialPortEntry& a, const SerialPortEntry& b) {
        if (a.usb != b.usb) {
            return a.usb;
        }
        return pathBefore(a.path, b.path);
    });
}

QList<SerialPortEntry> detectedPorts() {
    QList<SerialPortEntry> found;
    const auto ports = QSerialPortInfo::availablePorts();
    for (const QSerialPortInfo& info : ports) {
        const QString name = info.portName();
        const bool usb = info.hasVendorIdentifier() || name.startsWith(QLatin1String("ttyUSB")) ||
                         name.startsWith(QLatin1String("ttyACM"));
        QString description = info.description();
        // The manufacturer is added unless the description already names it; with an empty
        // description the manufacturer stands alone.
        if (!info.manufacturer().isEmpty() && !description.contains(info.manufacturer())) {
            description = description.isEmpty() ? info.manufacturer()
                                                : QStringLiteral("%1, %2").arg(description, info.manufacturer());
        }
        found.append({info.systemLocation(), description, usb});
    }
    return found;
}

}  // namespace

PortCatalog::PortCatalog() : PortCatalog(detectedPorts) {
#ifdef Q_OS_WIN
    m_systemNames = true;
#endif
}

PortCatalog::PortCatalog(QList<SerialPortEntry> entries) : m_detected(std::move(entries)) { rebuild(); }

PortCatalog::PortCatalog(std::function<QList<SerialPortEntry>()> detect) : m_detect(std::move(detect)) {}

void PortCatalog::detectOnce() const {
    if (m_detect) {
        // std::exchange clears m_detect before detection runs, so detection happens at most once,
        // and later setOverrides calls rebuild straight away.
        m_detected = std::exchange(m_detect, nullptr)();
        rebuild();
    }
}

void PortCatalog::setOverride(const QString& path) { setOverrides(path.isEmpty() ? QStringList() : QStringList{path}); }

void PortCatalog::setOverrides(const QStringList& paths) {
    m_overrides.clear();
    for (QString path : paths) {
#ifndef Q_OS_WIN
        // For example, "ttyUSB0" becomes "/dev/ttyUSB0"; empty paths and repeated paths are
        // dropped.
        if (!path.isEmpty() && !path.contains(QLatin1Char('/'))) {
            path.prepend(QLatin1String("/dev/"));
        }
#endif
        if (!path.isEmpty() && !m_overrides.contains(path)) {
            m_overrides.append(path);
        }
    }
    if (!m_detect) {
        rebuild();  // else numbered once the devices are known
    }
}

void PortCatalog::rebuild() const {
    sortForNumbering(m_detected);
    // What detection knows about a device, so a device named twice is listed once.
    const auto known = [this](const QString& path) {
        const auto found = std::find_if(m_detected.cbegin(), m_detected.cend(),
                                        [&path](const SerialPortEntry& e) { return e.path == path; });
        // An override that detection does not know gets an entry with no description and usb
        // false.
        return found != m_detected.cend() ? *found : SerialPortEntry{path, {}, false};
    };
    m_ports.clear();
    for (const QString& path : std::as_const(m_overrides)) {
        m_ports.append(known(path));
    }
    if (m_systemNames) {
        // The system opens any COMn by name, detected or not.
        for (int number = static_cast<int>(m_ports.size()) + 1; number <= kPortCount; ++number) {
            m_ports.append(known(comName(number)));
        }
        return;
    }
    // Detected devices already given as overrides are skipped; the list may run past kPortCount,
    // and entry ignores the numbers beyond it.
    for (const SerialPortEntry& e : std::as_const(m_detected)) {
        if (!m_overrides.contains(e.path)) {
            m_ports.append(e);
        }
    }
}

const SerialPortEntry* PortCatalog::entry(int number) const {
    detectOnce();
    // With three devices, for example, COM4 answers null, as do 0 and 21.
    if (number < 1 || number > kPortCount || number > m_ports.size()) {
        return nullptr;
    }
    return &m_ports.at(number - 1);
}

QString PortCatalog::devicePath(int number) const {
    const SerialPortEntry* e = entry(number);
    return e ? e->path : QString();
}

QString PortCatalog::description(int number) const {
    const SerialPortEntry* e = entry(number);
    return e ? e->description : QString();
}

QString PortCatalog::label(int number) const {
    const QString path = devicePath(number);
    // A device whose path is its own COM name, as on Windows, shows the name alone.
    if (path.isEmpty() || path == comName(number)) {
        return comName(number);
    }
    return QStringLiteral("%1 (%2)").arg(comName(number), path);
}

bool PortCatalog::canOpen(const QString& path) {
    if (path.isEmpty()) {
        return false;
    }
    // The settings the port test has always used; whether they apply is part of the test.
    QSerialPort port;
    port.setPortName(path);
    port.setBaudRate(QSerialPort::Baud9600);
    port.setDataBits(QSerialPort::Data8);
    port.setParity(QSerialPort::NoParity);
    port.setStopBits(QSerialPort::TwoStop);
    port.setFlowControl(QSerialPort::NoFlowControl);
    if (!port.open(QIODevice::ReadWrite)) {
        return false;
    }
    port.close();
    // An error recorded while closing still makes the probe fail.
    return port.error() == QSerialPort::NoError;
}

}  // namespace vm
