// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <span>
#include <string>

#include "CloneMachine.h"
#include "ConnectionTest.h"
#include "LinkTrace.h"
#include "RadioImage.h"
#include "TransferPlan.h"

namespace vm::cli {

/** How a transfer over a serial device went. */
using LinkResult = TransferResult;

/** Makes the machine of one transfer, talking to the radio through `events`. */
using MachineMaker = std::function<std::unique_ptr<LinkMachine>(LinkEvents& events)>;

/** A maker of the clone transfer that reads or writes `image` (kept by the maker). */
MachineMaker CloneTransfer(CloneDirection direction, const RadioImage& image, std::uint8_t modelCode);

/**
 * One port's part in a run: the transfers made one after another on that port while it stays
 * open. A subclass says what comes first and what follows each result.
 */
class PortRun {
public:
    using Clock = std::chrono::steady_clock;

    /** `modemLines`: DTR and RTS are switched on. A trace, when given, records every byte. */
    PortRun(std::string path, bool modemLines, LinkTrace* trace = nullptr);
    virtual ~PortRun();
    PortRun(const PortRun&) = delete;
    PortRun& operator=(const PortRun&) = delete;

    const std::string& path() const { return m_path; }
    bool modemLines() const { return m_modemLines; }
    LinkTrace* trace() const { return m_trace; }
    /** From opening the port to closing it (so far, while it runs). */
    Clock::duration elapsed() const;

    /** The first transfer, made once the port is open. */
    virtual MachineMaker first() = 0;
    /**
     * A transfer ended, or the port could not be opened (`result.outcome` empty). Gives the
     * next transfer on the port, or nothing to close it. After a stop signal nothing more is
     * started, whatever this gives.
     */
    virtual MachineMaker next(const LinkResult& result) = 0;
    /** Progress of the current transfer: value of maximum. */
    virtual void progress(int value, int maximum) {
        (void)value;
        (void)maximum;
    }

private:
    friend class PortDriver;

    std::string m_path;
    bool m_modemLines;
    LinkTrace* m_trace;
    std::optional<Clock::time_point> m_opened;
    std::optional<Clock::time_point> m_closed;
};

/**
 * A port's part driven by a transfer plan: each transfer step the plan gives is made on the
 * port, each backup it asks for is kept by keepBackup(), and its verdict goes to finished().
 */
class PlanRun : public PortRun {
public:
    PlanRun(std::string path, LinkTrace* trace, TransferPlan plan);

    const TransferPlan& plan() const { return m_plan; }

    MachineMaker first() final;
    MachineMaker next(const LinkResult& result) final;

protected:
    /** The plan asks for `radio` to be kept; true when it was. */
    virtual bool keepBackup(const Configuration& radio) = 0;
    /** A transfer step begins (its trace note is written). */
    virtual void stepStarted(PlanStep step) { (void)step; }
    /** A transfer step has ended, before the plan hears of it. */
    virtual void stepEnded(PlanStep step) { (void)step; }
    /** The plan is finished. */
    virtual void finished(const TransferVerdict& verdict) = 0;

private:
    MachineMaker follow(PlanStep step);

    TransferPlan m_plan;
    bool m_begun = false;
};

/**
 * Runs the transfers of every port at the same time, in one poll loop, until all are done;
 * a port that fails never holds up the others. SIGINT and SIGTERM end every transfer at once,
 * each radio told to leave programming mode ("E"); each result then carries the signal. The
 * line settings of every device are put back before this returns.
 */
void RunPorts(std::span<PortRun* const> runs);

/**
 * Reads or writes the whole image through the device at path. There is nobody to ask
 * "Retry or Cancel?": after the automatic retries the transfer is cancelled. A progress bar
 * goes to `progress` when it is given. SIGINT and SIGTERM during the transfer send "E" (the
 * radio leaves programming mode) and end it; the device's line settings are put back. A trace,
 * when given, records every byte of the exchange.
 */
LinkResult RunClone(CloneDirection direction, const RadioImage& image, std::uint8_t modelCode, const std::string& path,
                    std::ostream* progress, LinkTrace* trace = nullptr);

/** Reads the identification rows 1-15 through the device at path. */
LinkResult RunEmbedded(const RadioImage& image, const std::string& path, LinkTrace* trace = nullptr);

/** A progress bar of `width` cells for a percentage: "[#####     ] 50%". */
std::string ProgressBar(int percent, int width);

/** How a connection test over a serial device went. */
struct ConnectionResult {
    LinkResult link;          ///< the outcome: ReadCompleted once the radio told its identity
    ConnectionReport report;  ///< the identity and the answer times
};

/**
 * Asks the radio at path for its identity ("PROGRAM", the identity request, "E") and times
 * its answers; the port is opened as for a clone transfer.
 */
ConnectionResult RunConnectionTest(const std::string& path, LinkTrace* trace = nullptr);

}  // namespace vm::cli
