// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "CloneMachine.h"
#include "Configuration.h"
#include "LinkEvents.h"
#include "RadioImage.h"

namespace vm {

/** What a transfer plan asks its driver to do next. */
enum class PlanStep {
    BackupRead,  ///< read the radio before the write, to keep what it holds
    Write,       ///< write the image
    VerifyRead,  ///< read the radio back after the write
    Read,        ///< read the radio
    KeepBackup,  ///< keep backup() (the driver's file work); answer with the plan's next(BackupKept)
    Finished,    ///< nothing more: verdict() says what happened
};

/** True for the steps that are a clone transfer on the port. */
bool IsTransfer(PlanStep step);

/** The trace note that goes before a transfer step ("verification: reading the radio back"); empty for none. */
std::string TraceNote(PlanStep step);

/** The progress maximum of a transfer step's clone machine. */
int ProgressMaximum(PlanStep step);

/** How one transfer of a plan ended, as its driver saw it. */
struct TransferResult {
    std::optional<LinkOutcome> outcome;  ///< empty when the port could not be opened
    std::string error;                   ///< why the port could not be opened
    RadioImage staged;                   ///< after a read: the image as read
    std::uint8_t identity = 0;           ///< the radio's identity byte (its model code)
    bool partlyWritten = false;          ///< a write stopped after frames had gone to the radio
    int retries = 0;                     ///< automatic retries the transfer needed
    bool interrupted = false;            ///< stopped from outside: a stop signal, the user's Stop
    int signal = 0;                      ///< SIGINT or SIGTERM when a signal stopped it
};

/** The driver's answer to PlanStep::KeepBackup. */
enum class BackupKept { Yes, No };

/** What a write does with the radio's memory before it overwrites it. */
enum class BackupRule {
    None,        ///< the write goes first
    BestEffort,  ///< the radio is read and kept whatever its band; the write goes on even when it was not kept
    Required,    ///< only a radio the write would take is kept, and the write follows only once it is
};

/** How a transfer that did not complete failed. */
enum class LinkFailure {
    None,
    NoAnswer,        ///< the radio stopped answering and the transfer was cancelled
    ConnectionLost,  ///< the port stopped working
    PortNotOpened,   ///< the port could not be opened (TransferVerdict::portError)
};

/** What a finished plan came to. */
struct TransferVerdict {
    enum class Kind {
        Read,              ///< the radio was read: `radio` holds its configuration
        Written,           ///< written, not verified
        Verified,          ///< written, read back and found to hold the image
        VerifyReadFailed,  ///< written, but the read back failed (`failure`)
        Differs,           ///< written, but the radio read back differs in `blocks`
        WrongBand,         ///< the radio is of another band; nothing was written
        BackupReadFailed,  ///< the read before the write failed (`failure`); nothing was written
        BackupNotKept,     ///< the radio's backup could not be kept; nothing was written
        NoAnswer,          ///< the radio stopped answering; the transfer was cancelled
        ConnectionLost,    ///< the port stopped working
        PortNotOpened,     ///< the port could not be opened (`portError`)
        Interrupted,       ///< stopped from outside (`signal` when a signal did it)
    };
    Kind kind = Kind::Interrupted;
    PlanStep step = PlanStep::Finished;  ///< the step the plan ended on
    LinkFailure failure = LinkFailure::None;
    std::string portError;
    std::optional<Configuration> radio;  ///< Kind::Read: what the radio holds, as a read takes it
    std::vector<std::size_t> blocks;     ///< Kind::Differs: the differing blocks' addresses
    bool partlyWritten = false;          ///< the write stopped after frames reached the radio
    bool reachedRadio = false;           ///< some of the image reached the radio
    int retries = 0;                     ///< automatic retries of every transfer together
    int signal = 0;
};

/**
 * One use of the radio from start to verdict: a read, or a write with the read that keeps the
 * radio's memory first and the read back that checks it after. The plan does no input or
 * output: a driver runs each transfer step on its port, does the keeping of a backup, and feeds
 * back what happened; the plan gives the next step and, at the end, the verdict.
 */
class TransferPlan {
public:
    /** A read; `base` gives the bytes the radio does not send. `keepRead`: the read is kept as a backup too. */
    static TransferPlan read(const RadioImage& base, bool keepRead = false);
    /** A write of `image` into a radio of `modelCode`'s band. */
    static TransferPlan write(const RadioImage& image, std::uint8_t modelCode, BackupRule backup, bool verify);

    PlanStep first();
    /** The transfer step given last has ended. */
    PlanStep next(const TransferResult& result);
    /** The backup asked for has been kept, or not. */
    PlanStep next(BackupKept kept);
    /**
     * Nothing more starts: a transfer step still to come ends the plan as interrupted (a driver
     * feeds an interrupted result for a step it had been given but not yet begun).
     */
    void stop() { m_stopped = true; }

    PlanStep step() const { return m_step; }
    /** The clone machine of the current transfer step. */
    std::unique_ptr<CloneMachine> machine(LinkEvents& events) const;
    /** While the step is KeepBackup: what the radio held, as a read takes it. */
    const Configuration& backup() const { return *m_radio; }
    /** Some of the image has reached the radio. */
    bool reachedRadio() const { return m_reached; }
    /** Valid once the step is Finished. */
    const TransferVerdict& verdict() const { return m_verdict; }

private:
    TransferPlan(const RadioImage& image, std::uint8_t modelCode, bool write);

    PlanStep begin(PlanStep step);
    PlanStep finish(TransferVerdict::Kind kind, LinkFailure failure = LinkFailure::None);
    PlanStep failed(const TransferResult& result);
    PlanStep afterBackupRead(const TransferResult& result);
    PlanStep afterWrite(const TransferResult& result);
    PlanStep afterVerifyRead(const TransferResult& result);
    PlanStep afterRead(const TransferResult& result);
    bool radioOfOurBand() const;

    RadioImage m_image;  // what a write sends; where a read starts from
    std::uint8_t m_modelCode;
    bool m_write;
    BackupRule m_backupRule = BackupRule::None;
    bool m_verify = false;
    bool m_keepRead = false;
    bool m_stopped = false;
    bool m_reached = false;
    bool m_partly = false;
    int m_retries = 0;
    int m_signal = 0;
    std::string m_portError;
    std::optional<Configuration> m_radio;  // the radio as the last completed read found it
    std::vector<std::size_t> m_blocks;
    PlanStep m_step = PlanStep::Finished;
    TransferVerdict m_verdict;
};

}  // namespace vm
