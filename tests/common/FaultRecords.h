// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Tests that drive a fault (on the clone link, or under a save) record the case and the
// outcome they asserted when VM_FAULT_RECORDS names a folder; scripts/reliability.py turns the
// records into docs/reliability.md. Each test process appends to a file of its own, so tests
// running side by side never share one. Nothing is written when the variable is unset.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <source_location>
#include <string>
#include <string_view>

namespace vm::test {

/** One fault case as a test drove it. */
struct FaultRecord {
    std::string table;    ///< "read", "write", "identification", "several radios" or "save"
    std::string phase;    ///< where in the transfer the fault hit, or what was being saved
    std::string fault;    ///< the kind of fault, e.g. "answer dropped"
    std::string detail;   ///< what sets this case apart, e.g. "200 ms"; may be empty
    std::string outcome;  ///< what the test asserted about the end
};

/** A field on one line: tabs and line breaks become spaces. */
inline std::string RecordField(std::string_view text) {
    std::string field(text);
    for (char& c : field) {
        if (c == '\t' || c == '\n' || c == '\r') {
            c = ' ';
        }
    }
    return field;
}

/** The text with `folder` (a test's own temporary folder) left out of the paths in it. */
inline std::string WithoutFolder(std::string text, const std::string& folder) {
    const std::string prefix = folder.empty() || folder.back() == '/' ? folder : folder + "/";
    for (std::size_t at; !prefix.empty() && (at = text.find(prefix)) != std::string::npos;) {
        text.erase(at, prefix.size());
    }
    return text;
}

/** Appends the record, with the file and name of the running test, when records are asked for. */
inline void RecordFault(const FaultRecord& record,
                        const std::source_location& where = std::source_location::current()) {
    const char* folder = std::getenv("VM_FAULT_RECORDS");
    if (folder == nullptr || *folder == '\0') {
        return;
    }
    std::string file = where.file_name();
    const std::size_t tests = file.rfind("/tests/");
    if (tests != std::string::npos) {
        file = file.substr(tests + 1);
    }
    std::string test;
    if (const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info()) {
        test = std::string(info->test_suite_name()) + "." + info->name();
    }
    const std::string path = std::string(folder) + "/" + std::to_string(::getpid()) + ".tsv";
    std::ofstream out(path, std::ios::app);
    out << RecordField(record.table) << '\t' << RecordField(record.phase) << '\t' << RecordField(record.fault) << '\t'
        << RecordField(record.detail) << '\t' << RecordField(record.outcome) << '\t' << RecordField(file) << '\t'
        << RecordField(test) << '\n';
    out.flush();
    if (!out) {
        ADD_FAILURE() << "cannot record the fault case in " << path;
    }
}

}  // namespace vm::test
