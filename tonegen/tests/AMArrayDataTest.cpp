/*
 * Checks that the eight-entry AM table comes back unchanged from its binary block and from the
 * text form of a whole generator. A block is a little-endian 32-bit highest index, then 12 bytes
 * per entry: amplitude, waveform and frequency, a word each. Helpers build such blocks by hand,
 * whole, short, oversized or cut, and a fresh generator reads them, so entries that a block does
 * not reach show their reset values. Frequencies that must survive exactly are compared by their
 * bits.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <limits>

#include "TMemoryStream.h"
#include "TSoundService.h"
#include "TStoredForm.h"
#include "TToneGen.h"

namespace {

TMemoryStream Block(std::vector<std::uint8_t> Bytes) { return TMemoryStream(std::move(Bytes)); }

void Put32(std::vector<std::uint8_t>& Out, std::uint32_t V)
{
    for (int I = 0; I < 4; ++I)
        Out.push_back(static_cast<std::uint8_t>(V >> (8 * I)));
}

std::vector<std::uint8_t> Entries(std::int32_t High, int Count)
{
    std::vector<std::uint8_t> Out;
    Put32(Out, std::uint32_t(High));
    for (int I = 0; I < Count; ++I) {
        Put32(Out, static_cast<std::uint32_t>(10 + I));
        Put32(Out, tgTriangle);
        Put32(Out, std::bit_cast<std::uint32_t>(100.0f + static_cast<float>(I)));
    }
    return Out;
}

TEST(AMArrayData, WrittenBlockOfTheResetTable)
{
    TToneGen Gen(nullptr);
    TMemoryStream S;
    Gen.WriteAMArrayData(S);
    // 4 bytes of index and 8 entries of 12 bytes.
    ASSERT_EQ(S.Size(), 100u);
    const std::vector<std::uint8_t>& B = S.Bytes();
    // The first word is the highest index, 7, not the count of 8.
    EXPECT_EQ(std::vector<std::uint8_t>(B.begin(), B.begin() + 4), (std::vector<std::uint8_t>{7, 0, 0, 0}));
    // The bit patterns of 0.5 to 4.0 in steps of 0.5, the reset frequencies that the other tests
    // rely on.
    const std::uint32_t Floats[8] = {0x3F000000, 0x3F800000, 0x3FC00000, 0x40000000,
                                     0x40200000, 0x40400000, 0x40600000, 0x40800000};
    for (std::size_t I = 0; I < 8; ++I) {
        std::uint32_t Amplitude, Wave, Frequency;
        std::memcpy(&Amplitude, &B[4 + 12 * I], 4);
        std::memcpy(&Wave, &B[8 + 12 * I], 4);
        std::memcpy(&Frequency, &B[12 + 12 * I], 4);
        EXPECT_EQ(Amplitude, 0u);
        EXPECT_EQ(Wave, 0u);
        EXPECT_EQ(Frequency, Floats[I]);
    }
}

TEST(AMArrayData, RoundTripIsBitExact)
{
    TToneGen Source(nullptr);
    // Odd values on purpose: a negative amplitude, one above 100 and waveform ordinals without a
    // name must all come back as the source holds them.
    Source.SetAMParameter(tgAMLevel1, -5, 0.1f, tgNoise);
    Source.SetAMParameter(tgAMLevel8, 150, 1e-30f, static_cast<TTGWave>(200));
    Source.SetAMParameter(tgAMLevel4, 33, std::bit_cast<float>(0x7FC00001u), tgSquare); // a NaN payload
    TMemoryStream S;
    Source.WriteAMArrayData(S);
    // Reading begins at the stream's position, so it goes back to the first byte.
    S.SetPosition(0);

    TToneGen Copy(nullptr);
    // Prepared before the read, so that a raised flag below could come only from the read.
    Copy.Prepare();
    Copy.ReadAMArrayData(S);
    EXPECT_FALSE(Copy.ToneChanged()); // reading raises no flag
    for (int I = 0; I < 8; ++I) {
        EXPECT_EQ(Copy.AMAmplitudes(I), Source.AMAmplitudes(I));
        EXPECT_EQ(Copy.AMWaveforms(I), Source.AMWaveforms(I));
        // Compared as bits because a NaN is unequal to itself, and == would also miss a changed
        // payload.
        EXPECT_EQ(std::bit_cast<std::uint32_t>(Copy.AMFrequencies(I)),
                  std::bit_cast<std::uint32_t>(Source.AMFrequencies(I)));
    }
}

TEST(AMArrayData, ShortAndOddBlocks)
{
    TToneGen Gen(nullptr);
    auto One = Block(Entries(0, 1)); // 16 bytes: entry 0 only
    Gen.ReadAMArrayData(One);
    EXPECT_EQ(Gen.AMAmplitudes(0), 10);
    EXPECT_EQ(Gen.AMWaveforms(0), tgTriangle);
    EXPECT_EQ(Gen.AMFrequencies(0), 100.0f);
    EXPECT_EQ(Gen.AMAmplitudes(1), 0);
    EXPECT_EQ(Gen.AMFrequencies(1), 1.0f);

    TToneGen Empty(nullptr);
    // A highest index of -1 announces no entries: the block is its 4 index bytes alone and the
    // table stays as reset.
    auto None = Block(Entries(-1, 0));
    Empty.ReadAMArrayData(None);
    EXPECT_EQ(Empty.AMFrequencies(0), 0.5f);

    // The upper bits of the amplitude and waveform words are dropped.
    TToneGen Wide(nullptr);
    // The amplitude word is 0x00010005, whose low 16 bits are 5; the waveform word is 0x00000103,
    // whose low byte is 3, the sawtooth.
    auto Bits = Block({0, 0, 0, 0, 0x05, 0x00, 0x01, 0x00, 0x03, 0x01, 0x00, 0x00, 0, 0, 0x80, 0x3F});
    Wide.ReadAMArrayData(Bits);
    EXPECT_EQ(Wide.AMAmplitudes(0), 5);
    EXPECT_EQ(Wide.AMWaveforms(0), tgSawtooth);

    // More entries than the table holds: the surplus is read and skipped.
    TToneGen Surplus(nullptr);
    // Index 9 means ten entries. Entry 7, the last one kept, is 10 + 7 = 17, and the final
    // position shows that entries 8 and 9 were consumed too.
    auto Ten = Block(Entries(9, 10));
    Surplus.ReadAMArrayData(Ten);
    EXPECT_EQ(Surplus.AMAmplitudes(7), 17);
    EXPECT_EQ(Ten.Position(), Ten.Size());
}

TEST(AMArrayData, TruncatedBlockFailsAfterKeepingWhatWasRead)
{
    // A block cut two bytes into one of entry 3's fields: the fields before the cut are
    // read, the rest of the entry keeps its reset values (the sine at 2.0).
    struct TCase {
        const char* Cut;
        std::size_t Size;
        std::int16_t Amplitude;
        TTGWave Wave;
    };
    // Entry 3 starts at byte 4 + 3 x 12 = 40, so the cuts fall at 42, 46 and 50 bytes. The uncut
    // block has 52.
    for (const TCase& C : {TCase{"into the amplitude", 4 + 3 * 12 + 2, 0, tgSine},
                           TCase{"into the waveform", 4 + 3 * 12 + 4 + 2, 13, tgSine},
                           TCase{"into the frequency", 4 + 3 * 12 + 8 + 2, 13, tgTriangle}}) {
        SCOPED_TRACE(C.Cut);
        TToneGen Gen(nullptr);
        std::vector<std::uint8_t> Bytes = Entries(7, 4);
        Bytes.resize(C.Size);
        auto S = Block(Bytes);
        EXPECT_THROW(Gen.ReadAMArrayData(S), EReadError);
        EXPECT_EQ(Gen.AMAmplitudes(2), 12);
        EXPECT_EQ(Gen.AMFrequencies(2), 102.0f);
        EXPECT_EQ(Gen.AMAmplitudes(3), C.Amplitude);
        EXPECT_EQ(Gen.AMWaveforms(3), C.Wave);
        // No cut leaves a whole frequency word, so the reset 2.0 stays in each case.
        EXPECT_EQ(Gen.AMFrequencies(3), 2.0f);
    }
}

TEST(AMArrayData, StoredFormRoundTrip)
{
    TToneGen Source(nullptr);
    Source.SetName("ToneGen1");
    Source.SetFrequency(1234);
    Source.SetDuration(5000);
    Source.SetWaveform(static_cast<TTGWave>(9)); // stored untested, so stored as it is
    Source.SetAttack(3);
    Source.SetSustain(99);
    Source.SetLoop(true);
    Source.SetAsync(false);
    Source.SetResolution(tg8Bit);
    Source.SetQuality(tgLoQ);
    Source.SetLeftVolume(0);
    Source.SetRightVolume(42);
    Source.SetStereo(true);
    Source.SetAMUseMultiplier(false);
    // 0.1f has no exact binary value, so the text must carry enough digits to give the same float
    // back.
    Source.SetAMParameter(tgAMLevel2, 77, 0.1f, tgSawtooth);
    Source.SetAMParameter(tgAMLevel7, 12, 3333.3f, tgNoise);
    Source.SetAMLevel(tgAMLevel2);
    const std::string Text = TStoredForm::Write(Source);

    TToneGen Copy(nullptr);
    // The text names its object, so the copy needs the same name for the two texts to match.
    Copy.SetName("ToneGen1");
    TStoredForm::Read(Text, Copy);
    EXPECT_EQ(TStoredForm::Write(Copy), Text);
    for (const TPropertyInfo& P : Copy.PublishedProperties())
        EXPECT_EQ(P.Get(Copy), P.Get(Source)) << P.Name;
    for (int I = 0; I < 8; ++I) {
        EXPECT_EQ(Copy.AMAmplitudes(I), Source.AMAmplitudes(I));
        EXPECT_EQ(Copy.AMWaveforms(I), Source.AMWaveforms(I));
        EXPECT_EQ(std::bit_cast<std::uint32_t>(Copy.AMFrequencies(I)),
                  std::bit_cast<std::uint32_t>(Source.AMFrequencies(I)));
    }
    EXPECT_FALSE(Copy.IsLoading());
}

TEST(AMArrayData, AStoredFormThatReadsWritesBackReadable)
{
    TToneGen Gen(nullptr);
    Gen.SetName("ToneGen1");
    // The largest finite float written with a double's digits: the top of the accepted range,
    // which must not be refused as too large.
    const std::string Largest = "object ToneGen1: TToneGen\n  AMFrequency = 3.4028234663852886e+38\nend\n";
    TStoredForm::Read(Largest, Gen);
    EXPECT_EQ(Gen.AMFrequency(), std::numeric_limits<float>::max());
    TToneGen Copy(nullptr);
    Copy.SetName("ToneGen1");
    TStoredForm::Read(TStoredForm::Write(Gen), Copy);
    EXPECT_EQ(Copy.AMFrequency(), std::numeric_limits<float>::max());

    // 1e300 would become an infinity, written back as "inf".
    EXPECT_THROW(TStoredForm::Read("object ToneGen1: TToneGen\n  AMFrequency = 1e300\nend\n", Copy), EFormError);
    // The refused value must not replace the one read before it.
    EXPECT_EQ(Copy.AMFrequency(), std::numeric_limits<float>::max());
}

TEST(AMArrayData, VolumesStoredInAFormReachTheOutputAtOnce)
{
    TToneGen Gen(nullptr);
    Gen.SetName("ToneGen1");
    Gen.SetLoop(true);
    Gen.Play(); // playing: outside loading a volume write would wait
    TStoredForm::Read("object ToneGen1: TToneGen\n  LeftVolume = 0\n  RightVolume = 0\nend\n", Gen);
    // The service's volume is 0 only if both channels' settings have arrived, without waiting for
    // the next play.
    EXPECT_EQ(TSoundService::Instance().Volume(), 0u);
    Gen.Stop();
}

} // namespace
