/*
 * Reads the radio's identification rows over a serial port as one blocking call. A SerialLink
 * passes received bytes and timeouts to an EmbeddedMachine, and a nested QEventLoop runs until the
 * link reports its outcome. Questions and errors go through the Prompter, with the owner window as
 * parent. Only a ReadCompleted outcome copies the rows from the machine's staged image into the
 * application's image; every other outcome leaves that image unchanged.
 */
#include "frmcloneemb.h"

#include <QEventLoop>
#include <QWidget>
#include <algorithm>

#include "AppState.h"
#include "Bands.h"
#include "EmbeddedMachine.h"
#include "Prompter.h"
#include "SerialLink.h"
#include "Strings.h"

namespace vm {

frmcloneemb::frmcloneemb(AppState& state, Prompter& prompter, const QString& portPath, QWidget* owner)
    : m_state(state), m_prompter(prompter), m_portPath(portPath), m_owner(owner) {}

bool frmcloneemb::TransferDatas() {
    const QString title = QString::fromLatin1(kProductTitle);
    SerialLink link;
    QString error;
    // Unlike the clone transfer, this one leaves DTR and RTS as they are.
    if (!link.open(m_portPath, &error, false)) {
        m_prompter.ask(m_owner, Message{error, title, MessageIcon::Warning, MessageButtons::Ok, Answer::Ok});
        return false;
    }
    EmbeddedMachine machine(m_state.image(), link);
    QEventLoop loop;
    // Stays Cancelled unless onFinished reports another outcome.
    LinkOutcome outcome = LinkOutcome::Cancelled;
    link.onReceived = [&machine](std::span<const std::uint8_t> bytes) { machine.received(bytes); };
    link.onTimeout = [&machine] { machine.timeout(); };
    bool asking = false;
    bool portLost = false;
    // While the Retry/Cancel question is open, asking tells onPortLost to hold back. If the port
    // is lost during the question, that loss overrides whatever the user answered.
    link.onAsk = [&] {
        const Message question{QString::fromStdString(Text(1331, m_state.language())), title, MessageIcon::Critical,
                               MessageButtons::RetryCancel, Answer::Retry};
        asking = true;
        const Answer answer = m_prompter.ask(m_owner, question);
        asking = false;
        if (portLost) {
            machine.portLost();
        } else if (answer == Answer::Retry) {
            machine.retry();
        } else {
            machine.cancel();
        }
    };
    link.onPortLost = [&] {
        portLost = true;
        if (!asking) {
            machine.portLost();
        }
    };
    link.onFinished = [&](LinkOutcome result) {
        outcome = result;
        loop.quit();
    };

    // Keeps the owner's earlier state, so a window that was already disabled stays disabled after
    // the transfer.
    const bool wasEnabled = m_owner == nullptr || m_owner->isEnabled();
    if (m_owner != nullptr) {
        m_owner->setEnabled(false);
    }
    machine.start();
    // Runs events until onFinished quits the loop, so the method returns only after the transfer
    // has ended.
    loop.exec();
    link.close();
    if (m_owner != nullptr) {
        m_owner->setEnabled(wasEnabled);
    }
    if (outcome == LinkOutcome::PortLost) {
        m_prompter.ask(m_owner, Message{QString::fromStdString(Text(1902, m_state.language())), title,
                                        MessageIcon::Critical, MessageButtons::Ok, Answer::Ok});
    }
    if (outcome != LinkOutcome::ReadCompleted) {
        return false;
    }
    // Only a complete transfer replaces the identification rows.
    const auto rows = mem::FieldBytes(machine.staged(), mem::kIdentificationRows);
    // Both sides name the same field, so the copy spans exactly the identification rows.
    std::copy(rows.begin(), rows.end(), mem::FieldBytes(m_state.image(), mem::kIdentificationRows).begin());
    return true;
}

}  // namespace vm
