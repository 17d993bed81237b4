#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>

#include "CloneMachine.h"
#include "ConnectionTest.h"
#include "LinkTrace.h"
#include "RadioImage.h"

namespace vm::cli {

/** How a transfer over a serial device went. */
struct LinkResult {
    std::optional<LinkOutcome> outcome;  ///< empty when the port could not be opened
    std::string error;                   ///< why the port could not be opened
    RadioImage staged;                   ///< after a read: the image as read
    std::uint8_t identity = 0;           ///< the radio's identity byte (its model code)
    bool partlyWritten = false;          ///< a write stopped after frames had gone to the radio
    int signal = 0;                      ///< SIGINT or SIGTERM when the transfer was interrupted
};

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
