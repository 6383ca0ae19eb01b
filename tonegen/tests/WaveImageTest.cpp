/*
 * Checks the WAV image a TToneGen builds in memory and the file that ExportFile makes of it. The
 * image is a 44-byte header, the sample data and a 32-byte margin of silence, and an export is
 * compared with that whole block. The header cases need no disk; the export cases work in a folder
 * of their own that is made and removed around each test. The tiny-disk case mounts a small
 * filesystem over that folder to make writes run out of room.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/mount.h>
#include <unistd.h>

#include "ToneGenTesting.h"

using namespace Testing;
namespace fs = std::filesystem;

namespace {

// One row of settings followed by the header values they must give. Name becomes the test's
// suffix, so it has to be unique and hold only characters allowed in a test name.
struct THeaderCase {
    const char* Name;
    TTGResolution Resolution;
    TTGQuality Quality;
    bool Stereo;
    std::int16_t Duration;
    std::uint32_t DataSize, Channels, Rate, ByteRate, BlockAlign, Bits;
};

class HeaderTest : public ::testing::TestWithParam<THeaderCase> {};

TEST_P(HeaderTest, HeaderAndBlockLayout)
{
    const THeaderCase& C = GetParam();
    TToneGen Gen(nullptr);
    Gen.SetResolution(C.Resolution);
    Gen.SetQuality(C.Quality);
    Gen.SetStereo(C.Stereo);
    Gen.SetDuration(C.Duration);
    ASSERT_TRUE(Gen.Prepare());
    const std::uint8_t* H = Gen.GetDataBuffer();
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(H), 4), "RIFF");
    // The RIFF size leaves out its own first 8 bytes, and also the margin: 44 - 8 = 36 on top of
    // the data.
    EXPECT_EQ(Word32(H + 4), C.DataSize + 36);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(H + 8), 8), "WAVEfmt ");
    EXPECT_EQ(Word32(H + 16), 16u);
    EXPECT_EQ(Word16(H + 20), 1u);
    EXPECT_EQ(Word16(H + 22), C.Channels);
    EXPECT_EQ(Word32(H + 24), C.Rate);
    EXPECT_EQ(Word32(H + 28), C.ByteRate);
    EXPECT_EQ(Word16(H + 32), C.BlockAlign);
    EXPECT_EQ(Word16(H + 34), C.Bits);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(H + 36), 4), "data");
    EXPECT_EQ(Word32(H + 40), C.DataSize);
    // The block is larger than the header admits, by the 32 bytes of margin: 44 + 19200 + 32 =
    // 19276 for the defaults.
    EXPECT_EQ(Gen.WaveDataSize(), std::int32_t(44 + C.DataSize + 32));
}

// Data sizes are byte rate times milliseconds over 1000, cut to whole bytes and not to whole
// frames: 88200 * 17 / 1000 = 1499.4 gives the odd 1499. The largest duration gives 384000 * 32767
// / 1000 = 12582528.
INSTANTIATE_TEST_SUITE_P(
    WaveImage, HeaderTest,
    ::testing::Values(THeaderCase{"Defaults", tg16Bit, tgHiQ, false, 100, 19200, 1, 96000, 192000, 2, 16},
                      THeaderCase{"EightBitStereoLow", tg8Bit, tgLoQ, true, 10, 882, 2, 44100, 88200, 2, 8},
                      THeaderCase{"OddDataSize", tg16Bit, tgLoQ, false, 17, 1499, 1, 44100, 88200, 2, 16},
                      THeaderCase{"Smallest", tg8Bit, tgLoQ, false, 10, 441, 1, 44100, 44100, 1, 8},
                      THeaderCase{"Largest", tg16Bit, tgHiQ, true, 32767, 12582528, 2, 96000, 384000, 4, 16}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// 1499 bytes hold 749 whole 16-bit frames and one byte more. The frame at index 749 starts at byte
// 1498, so its second byte falls at 1499, just past the data the header declares.
TEST(WaveImage, OddDataSizeLetsTheLastFrameReachIntoTheMargin)
{
    TToneGen Gen(nullptr);
    Gen.SetQuality(tgLoQ);
    Gen.SetDuration(17);
    Gen.SetWaveform(tgSquare);
    ASSERT_TRUE(Gen.Prepare());
    // 750 frames are written; the last one's high byte is the margin's first.
    const std::uint8_t* Margin = Data(Gen) + 1499;
    EXPECT_EQ(Margin[0], static_cast<std::uint8_t>(Sample16(Gen, 749) >> 8));
    // Starts at 1 because byte 0 belongs to the last sample; the rest is 16-bit silence.
    for (int I = 1; I < 32; ++I)
        EXPECT_EQ(Margin[I], 0) << I;
}

class ExportTest : public ::testing::Test {
protected:
    // The process id keeps test programs running at the same time out of each other's folder.
    fs::path Dir = fs::temp_directory_path() / ("tonegen-export-" + std::to_string(::getpid()));
    void SetUp() override { fs::create_directories(Dir); }
    void TearDown() override { fs::remove_all(Dir); }
    // A file that cannot be opened reads as an empty string, so callers compare sizes or contents.
    static std::string Read(const fs::path& P)
    {
        std::ifstream In(P, std::ios::binary);
        return {std::istreambuf_iterator<char>(In), {}};
    }
};

TEST_F(ExportTest, WritesTheWholeBlockMarginIncluded)
{
    TToneGen Gen(nullptr);
    Gen.SetResolution(tg8Bit);
    Gen.SetQuality(tgLoQ);
    Gen.SetStereo(true);
    Gen.SetDuration(10);
    ASSERT_TRUE(Gen.Prepare());
    const fs::path File = Dir / "a.wav";
    {
        // A longer file stands there first, so an export that wrote over it without cutting it
        // would leave some of the x's behind. The inner scope closes the stream before the export.
        std::ofstream Bigger(File, std::ios::binary);
        Bigger << std::string(100000, 'x');
    }
    ASSERT_TRUE(Gen.ExportFile(File));
    const std::string Bytes = Read(File);
    // 44 bytes of header, 882 of data and 32 of margin.
    ASSERT_EQ(Bytes.size(), 958u);
    EXPECT_EQ(Bytes, std::string(reinterpret_cast<const char*>(Gen.GetDataBuffer()), 958));
    // The margin starts at 44 + 882 = 926; silence in unsigned 8-bit samples is the midpoint 0x80,
    // not 0.
    EXPECT_EQ(Bytes.substr(926), std::string(32, '\x80'));
}

TEST_F(ExportTest, FailuresReturnFalse)
{
    TToneGen Gen(nullptr);
    EXPECT_FALSE(Gen.ExportFile(Dir / "none.wav")); // no image yet
    EXPECT_FALSE(fs::exists(Dir / "none.wav"));

    ASSERT_TRUE(Gen.Prepare());
    EXPECT_FALSE(Gen.ExportFile(Dir / "missing" / "a.wav"));
    // The target is an existing folder, which cannot be written as a file.
    EXPECT_FALSE(Gen.ExportFile(Dir));
    // On Linux each write to this device fails for want of space, which tests a late error without
    // filling a disk.
    if (fs::exists("/dev/full")) {
        std::error_code Error;
        EXPECT_FALSE(Gen.ExportFile("/dev/full", Error)); // a device is written, not replaced
        EXPECT_EQ(Error, std::errc::no_space_on_device);
        EXPECT_TRUE(fs::is_character_file("/dev/full"));
    }
}

TEST_F(ExportTest, ALinkIsFollowedAndTheFilesPermissionsKept)
{
    TToneGen Gen(nullptr);
    ASSERT_TRUE(Gen.Prepare());
    const fs::path File = Dir / "a.wav";
    // The temporary stream closes at the end of the statement, so the old content is on file
    // before the export.
    std::ofstream(File) << "old";
    fs::permissions(File, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    // A relative target counts from the link's own folder, not from the working directory.
    fs::create_symlink("a.wav", Dir / "link.wav");
    ASSERT_TRUE(Gen.ExportFile(Dir / "link.wav"));
    EXPECT_TRUE(fs::is_symlink(Dir / "link.wav"));
    // The default 100 ms image: 44 + 19200 + 32 bytes.
    EXPECT_EQ(fs::file_size(File), 19276u);
    EXPECT_EQ(fs::status(File).permissions(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

    // A link to a file still to be made (through another link, relative and absolute) makes
    // it there and stays a link.
    fs::create_directory(Dir / "sub");
    fs::create_symlink(Dir / "sub" / "new.wav", Dir / "sub" / "absolute.wav");
    // Two hops: this relative link leads to the absolute one, which names a file that does not
    // exist yet.
    fs::create_symlink("sub/absolute.wav", Dir / "dangling.wav");
    ASSERT_TRUE(Gen.ExportFile(Dir / "dangling.wav"));
    EXPECT_TRUE(fs::is_symlink(Dir / "dangling.wav"));
    EXPECT_TRUE(fs::is_symlink(Dir / "sub" / "absolute.wav"));
    EXPECT_EQ(fs::file_size(Dir / "sub" / "new.wav"), 19276u);

    // A loop of links is refused.
    fs::create_symlink("loop2.wav", Dir / "loop1.wav");
    fs::create_symlink("loop1.wav", Dir / "loop2.wav");
    std::error_code Error;
    EXPECT_FALSE(Gen.ExportFile(Dir / "loop1.wav", Error));
    EXPECT_TRUE(fs::is_symlink(Dir / "loop1.wav"));
}

// A name at the limit leaves no room to build a temporary name by adding to it, and such a name
// would make the export fail.
TEST_F(ExportTest, ANameAsLongAsTheFolderAllowsIsWritten)
{
    TToneGen Gen(nullptr);
    ASSERT_TRUE(Gen.Prepare());
    const fs::path File = Dir / (std::string(251, 'n') + ".wav"); // 255 bytes, the most a name takes
    ASSERT_TRUE(Gen.ExportFile(File));
    EXPECT_EQ(fs::file_size(File), 19276u);
    ASSERT_TRUE(Gen.ExportFile(File)); // and replaced
    // One entry in the folder means that neither export left a helper file behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(Dir), fs::directory_iterator()), 1);
}

// Exports onto a real filesystem of 64 KiB that fills up.
class TinyDiskTest : public ExportTest {
protected:
    void SetUp() override
    {
        ExportTest::SetUp();
        // Needs the right to mount. A skip here passes over the test body, but TearDown still
        // runs, with FMounted false.
        if (::mount("tmpfs", Dir.c_str(), "tmpfs", 0, "size=64k") != 0)
            GTEST_SKIP() << "cannot mount a 64 KiB tmpfs at " << Dir << " (" << std::strerror(errno)
                         << "); mounting needs root";
        FMounted = true;
    }
    // The unmount has to come before the base class removes the folder, since a mount point cannot
    // be deleted. MNT_DETACH lets it go through even if something still holds a file open there.
    void TearDown() override
    {
        if (FMounted)
            ::umount2(Dir.c_str(), MNT_DETACH);
        ExportTest::TearDown();
    }
    // Directory order is unspecified, so comparing the result with a list is sound for one file at
    // most.
    std::vector<fs::path> Files() const { return {fs::directory_iterator(Dir), fs::directory_iterator()}; }

    // Returns Gen so that the export can be chained. It uses EXPECT because ASSERT works only in
    // functions returning void.
    static TToneGen& Made(TToneGen& Gen, std::int16_t Duration)
    {
        Gen.SetDuration(Duration); // 192 bytes a millisecond
        EXPECT_TRUE(Gen.Prepare());
        return Gen;
    }

private:
    bool FMounted = false;
};

TEST_F(TinyDiskTest, AFailedExportDestroysNothingAndLeavesNothing)
{
    TToneGen Gen(nullptr);
    const fs::path Good = Dir / "good.wav";
    ASSERT_TRUE(Made(Gen, 200).ExportFile(Good)); // 38476 bytes
    const std::string Before = Read(Good);

    std::error_code Error;
    EXPECT_FALSE(Made(Gen, 1000).ExportFile(Good, Error)); // 192076 bytes do not fit
    EXPECT_EQ(Error, std::errc::no_space_on_device);
    // Compared inside EXPECT_TRUE so that a failure does not print the binary contents.
    EXPECT_TRUE(Read(Good) == Before) << "the good file was changed";
    EXPECT_FALSE(Gen.ExportFile(Dir / "new.wav", Error));
    EXPECT_EQ(Error, std::errc::no_space_on_device);
    EXPECT_EQ(Files(), std::vector<fs::path>{Good}); // no temporary file, no half-written file

    // The old 38476 bytes and the new 19276 make 57752, within the 65536 of the disk, so both fit
    // side by side until the old file is replaced.
    ASSERT_TRUE(Made(Gen, 100).ExportFile(Good, Error)) << Error.message(); // what fits replaces it
    EXPECT_TRUE(Read(Good) == std::string(reinterpret_cast<const char*>(Gen.GetDataBuffer()), 19276));
    EXPECT_EQ(Files(), std::vector<fs::path>{Good});
}

TEST_F(ExportTest, ExportsTheImageThatExistsNow)
{
    TToneGen Gen(nullptr);
    ASSERT_TRUE(Gen.PrepareADSR());
    Gen.SetDuration(200); // not made anew until a preparation or playback
    ASSERT_TRUE(Gen.ExportFile(Dir / "b.wav"));
    // Still the size for 100 ms; an image made for 200 ms would give 38476.
    EXPECT_EQ(fs::file_size(Dir / "b.wav"), 19276u);
}

} // namespace
