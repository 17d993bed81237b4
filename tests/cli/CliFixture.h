// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Cli.h"
#include "Result.h"

namespace vm::cli::test {

namespace fs = std::filesystem;

// Gives each test its own empty folder, made by mkdtemp under the gtest temporary directory and
// removed again in TearDown. It also points XDG_DATA_HOME into that folder, so backupsFolder lies
// inside it. run calls cli::Run in-process and sends standard output and standard error into two
// string streams, which it empties before each call, so they hold only the latest run's text.
// outBytes and outLines read the output stream back. readBytes and writeBytes move whole files as
// raw bytes.
inline Bytes readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

inline void writeBytes(const fs::path& path, const Bytes& data) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
}

/** A fresh folder per test and vmprog-cli run in-process with captured output. */
class CliFixture : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::path(::testing::TempDir()) / "vmprog-cli-XXXXXX").string();
        // mkdtemp replaces the trailing XXXXXX in the buffer itself, so pattern holds the real
        // folder name afterwards.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
        // Backups of the radio verbs go into the test's own folder, never the user's.
        ::setenv("XDG_DATA_HOME", (m_dir / "data").c_str(), 1);
    }

    fs::path backupsFolder() const { return m_dir / "data" / "Velmar" / "vmprog" / "backups"; }
    void TearDown() override { fs::remove_all(m_dir); }

    std::string path(const std::string& name) const { return (m_dir / name).string(); }

    int run(std::vector<std::string> args) {
        m_out.str({});
        m_err.str({});
        return cli::Run(args, m_out, m_err);
    }

    Bytes outBytes() const {
        const std::string out = m_out.str();
        return Bytes(out.begin(), out.end());
    }

    // getline drops each newline, and a final newline adds no empty last element.
    std::vector<std::string> outLines() const {
        std::vector<std::string> lines;
        std::istringstream in(m_out.str());
        for (std::string line; std::getline(in, line);) {
            lines.push_back(line);
        }
        return lines;
    }

    fs::path m_dir;
    std::ostringstream m_out;
    std::ostringstream m_err;
};

}  // namespace vm::cli::test
