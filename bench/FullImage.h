// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// A VM50 configuration with every one of the 200 memory channels in use, on top of the demo
// settings: the largest configuration a user can have, for the benchmarks that read, write and
// show whole configurations.

#include <cstdio>
#include <string>

#include "ChannelCsv.h"
#include "Configuration.h"
#include "TextContext.h"

namespace vm::bench {

/** The CSV channel list of 200 channels, each with its own frequency, name and tones. */
inline std::string FullChannelList() {
    std::string csv = "Location,Name,Frequency,Duplex,Offset,Tone,rToneFreq,cToneFreq,Power\r\n";
    const char* const modes[] = {"", "Tone", "TSQL"};
    const char* const tones[] = {"67.0", "71.9", "74.4", "77.0", "79.7", "82.5", "85.4"};
    for (int channel = 0; channel < 200; ++channel) {
        char line[160];
        std::snprintf(line, sizeof line, "%d,CH%03d,%.6f,%s,%.6f,%s,%s,%s,%s\r\n", channel, channel,
                      400.0125 + channel * 0.4375, channel % 4 == 0 ? "+" : "", channel % 4 == 0 ? 2.0 : 0.0,
                      modes[channel % 3], tones[channel % 5], tones[channel % 7], channel % 2 == 0 ? "High" : "Low");
        csv += line;
    }
    return csv;
}

/** The model's demo settings with all 200 memory channels in use; "" or the reason it failed. */
inline std::string FillEveryChannel(Configuration& config) {
    config = DemoConfiguration(config.modelCode());
    const TextContext context;
    const CsvImport list = ReadChannelCsv(FullChannelList(), config, context);
    if (list.fileError || !list.rejected.empty() || list.accepted.size() != 200) {
        return "the full channel list was not taken whole";
    }
    ApplyChannelCsv(list.accepted, config, context);
    return {};
}

}  // namespace vm::bench
