#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "AppState.h"
#include "CliFixture.h"
#include "ImageFile.h"
#include "SimProcess.h"

namespace vm::cli {
namespace {

namespace fs = std::filesystem;
using vm::test::SimProcess;

using test::readBytes;
using test::writeBytes;

// A radio memory with every byte different from its neighbours, band code 0x31 at 0x0017.
RadioImage radioMemory(unsigned seed) {
    RadioImage image;
    std::mt19937 random(seed);
    for (std::size_t a = 0; a < kImageSize; ++a) {
        image.setByte(a, static_cast<std::uint8_t>(random()));
    }
    image.setByte(0x0017, 0x31);
    return image;
}

// Every test here talks to a simulated radio through a real pseudo-terminal.
class LinkEndToEnd : public test::CliFixture {
protected:
    int cli(std::vector<std::string> args) { return run(std::move(args)); }
};

TEST_F(LinkEndToEnd, RadioToFileToRadioIsByteExact) {
    const RadioImage memory = radioMemory(11);
    writeBytes(path("radio.tw"), EncodeImageFile(memory));
    {
        SimProcess sim(VMPROG_SIM_PATH, {"--no-pacing", "--image", path("radio.tw")});
        ASSERT_FALSE(sim.device().empty());
        ASSERT_EQ(cli({"read", "--port", sim.device(), "-o", path("read.tw")}), kExitOk) << m_err.str();
        EXPECT_EQ(m_out.str(), "Reading completed!\n");
    }
    const RadioImage read = DecodeImageFile(readBytes(path("read.tw"))).value();
    for (std::size_t i = 0; i < 16; ++i) {
        EXPECT_EQ(read.byte(i), memory.byte(0x0040 + i));  // row 0 holds radio block 0x0040
    }
    for (std::size_t a = 0x0010; a < kImageSize; ++a) {
        ASSERT_EQ(read.byte(a), memory.byte(a)) << std::hex << a;
    }

    // into a second, blank radio of the same band
    RadioImage blank;
    blank.setByte(0x0017, 0x31);
    writeBytes(path("blank.bin"), Bytes(blank.bytes().begin(), blank.bytes().end()));
    SimProcess target(VMPROG_SIM_PATH, {"--no-pacing", "--image", path("blank.bin"), "--save", path("after.bin")});
    ASSERT_EQ(cli({"write", "--port", target.device(), path("read.tw")}), kExitOk) << m_err.str();
    EXPECT_EQ(m_out.str(), "Writing completed!\n");
    target.stop();
    const Bytes after = readBytes(path("after.bin"));
    ASSERT_EQ(after.size(), kImageSize);
    for (std::size_t a = 0x0100; a < kImageSize; ++a) {
        ASSERT_EQ(after[a], memory.byte(a)) << std::hex << a;
    }
    for (std::size_t a = 0; a < 0x0100; ++a) {
        ASSERT_EQ(after[a], blank.byte(a)) << std::hex << a;  // never written
    }
}

TEST_F(LinkEndToEnd, FaultsAreRetriedAutomatically) {
    writeBytes(path("radio.tw"), EncodeImageFile(radioMemory(12)));
    SimProcess sim(VMPROG_SIM_PATH, {"--no-pacing", "--image", path("radio.tw"), "--drop-answer", "5",
                                     "--corrupt-ack", "300"});
    ASSERT_EQ(cli({"read", "--port", sim.device(), "-o", path("read.tw")}), kExitOk) << m_err.str();
    const RadioImage read = DecodeImageFile(readBytes(path("read.tw"))).value();
    EXPECT_EQ(read.byte(0x3FFF), radioMemory(12).byte(0x3FFF));
}

TEST_F(LinkEndToEnd, AFailedReadWritesNoFile) {
    writeBytes(path("keep.tw"), Bytes{1, 2, 3});
    SimProcess sim(VMPROG_SIM_PATH, {"--no-pacing", "--silent-after", "20"});
    EXPECT_EQ(cli({"read", "--port", sim.device(), "-o", path("keep.tw")}), kExitNoRadio);
    EXPECT_NE(m_err.str().find("does not answer"), std::string::npos) << m_err.str();
    EXPECT_EQ(readBytes(path("keep.tw")), (Bytes{1, 2, 3}));
}

TEST_F(LinkEndToEnd, WrongBandAndMissingPort) {
    writeBytes(path("vhf.tw"), EncodeImageFile(DefaultImage(3, kDefaultPowerOnPassword)));
    SimProcess sim(VMPROG_SIM_PATH, {"--no-pacing", "--model", "0x31", "--save", path("after.bin")});
    EXPECT_EQ(cli({"write", "--port", sim.device(), path("vhf.tw")}), kExitWrongBand);
    EXPECT_EQ(m_err.str(), "Frequencys is wrong!\n");
    sim.stop();
    const RadioImage untouched = DefaultImage(0x31, kDefaultPowerOnPassword);
    EXPECT_EQ(readBytes(path("after.bin")), Bytes(untouched.bytes().begin(), untouched.bytes().end()));

    EXPECT_EQ(cli({"read", "--port", path("no-such-device"), "-o", path("x.tw")}), kExitNoRadio);
    EXPECT_NE(m_err.str().find("no-such-device"), std::string::npos);
    EXPECT_FALSE(fs::exists(path("x.tw")));
    EXPECT_EQ(cli({"read", "-o", path("x.tw")}), kExitUsage);
}

TEST_F(LinkEndToEnd, IdentPrintsTheRadioInformation) {
    RadioImage memory = DefaultImage(0x31, kDefaultPowerOnPassword);
    const std::string date = "2026-12-01";
    std::copy(date.begin(), date.end(), memory.range(0x0030, 10).begin());
    writeBytes(path("radio.bin"), Bytes(memory.bytes().begin(), memory.bytes().end()));
    SimProcess sim(VMPROG_SIM_PATH, {"--no-pacing", "--image", path("radio.bin")});
    ASSERT_EQ(cli({"ident", "--port", sim.device()}), kExitOk) << m_err.str();
    EXPECT_NE(m_out.str().find("RX(400-489.9950MHz) TX(400-489.9950MHz)"), std::string::npos) << m_out.str();
    EXPECT_NE(m_out.str().find(date), std::string::npos) << m_out.str();
    EXPECT_NE(m_out.str().find("V1.00"), std::string::npos);
}

}  // namespace
}  // namespace vm::cli
