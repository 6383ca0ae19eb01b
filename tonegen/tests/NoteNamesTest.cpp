/*
 * Checks how note text becomes a frequency in whole hertz and how the remembered octave moves with
 * it. The table runs SetNote once per fresh generator, starting in octave 4, while the later tests
 * chain calls on one generator, since each valid name leaves its octave to the next.
 * NoteToFrequency is also called directly with an octave it updates in place, and SetAMNote is
 * checked against the separate octaves of the AM entries. A result of 0 means that no frequency
 * came out.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "NoteNames.h"
#include "TToneGen.h"

namespace {

struct TNoteCase {
    std::string Text;
    std::int32_t Frequency; // what SetNote returns from octave 4
    std::int32_t Octave;    // the current octave afterwards
};

class NoteTest : public ::testing::TestWithParam<TNoteCase> {};

TEST_P(NoteTest, SetNoteFromOctaveFour)
{
    const TNoteCase& C = GetParam();
    TToneGen Gen(nullptr);
    // Preparing first clears the changed flag, so the last check sees SetNote alone. A valid name
    // must raise the flag even if the frequency stays the same, as "A" does at 440.
    Gen.Prepare();
    EXPECT_EQ(Gen.SetNote(C.Text), C.Frequency);
    EXPECT_EQ(Gen.NoteOctave(), C.Octave);
    EXPECT_EQ(Gen.Frequency(), C.Frequency ? C.Frequency : 440);
    EXPECT_EQ(Gen.ToneChanged(), C.Frequency != 0); // an invalid name changes nothing
}

// Octaves run from A up to G#, so in octave 4 C is 523, above A at 440, and "A-" drops to 415 in
// octave 3. Repeated < and > stop at octaves 0 and 9. N counts semitones from 27.5 Hz: N60 is five
// octaves up, 880.
INSTANTIATE_TEST_SUITE_P(
    NoteNames, NoteTest,
    ::testing::Values(TNoteCase{"A", 440, 4}, TNoteCase{"a", 440, 4}, TNoteCase{" C ", 523, 4}, TNoteCase{"D-", 554, 4},
                      TNoteCase{"G#", 831, 4}, TNoteCase{" g# ", 831, 4}, TNoteCase{"\tg#\n", 831, 4},
                      TNoteCase{"O3C#", 277, 3}, TNoteCase{">G", 1568, 5}, TNoteCase{">>A", 1760, 6},
                      TNoteCase{"<<<<<A", 28, 0}, TNoteCase{">>>>>>>A", 14080, 9}, TNoteCase{"A-", 415, 3},
                      TNoteCase{"N60", 880, 4}, TNoteCase{"N0", 28, 4}, TNoteCase{"N114", 19912, 4},
                      TNoteCase{"NX10", 69, 4}, TNoteCase{"O9D#", 19912, 9},
                      // out of range
                      TNoteCase{"N115", 0, 4}, TNoteCase{"O9E", 0, 4}, TNoteCase{"O9G#", 0, 4},
                      // invalid
                      TNoteCase{"N122", 0, 4}, TNoteCase{"N-1", 0, 4}, TNoteCase{"N", 0, 4}, TNoteCase{"B#", 0, 4},
                      TNoteCase{"E+", 0, 4}, TNoteCase{"C-", 0, 4}, TNoteCase{"F-", 0, 4}, TNoteCase{"O0A-", 0, 4},
                      TNoteCase{"A#4", 0, 4}, TNoteCase{"Ab", 0, 4}, TNoteCase{"A##", 0, 4}, TNoteCase{"O", 0, 4},
                      TNoteCase{"", 0, 4}, TNoteCase{"H", 0, 4}, TNoteCase{"<", 0, 4}, TNoteCase{"<<", 0, 4},
                      TNoteCase{"O<A", 0, 4}, TNoteCase{"OXA", 0, 4},
                      // negative however written; minus zero is zero
                      TNoteCase{"N-$FFFFFFFF", 0, 4}, TNoteCase{"N-XFFFFFFC8", 0, 4}, TNoteCase{"N-0XFFFFFF88", 0, 4},
                      TNoteCase{"N$FFFFFFFF", 0, 4}, TNoteCase{"N-0", 28, 4}, TNoteCase{"N-$0", 28, 4}));

TEST(NoteNames, TheOctaveCarriesOver)
{
    TToneGen Gen(nullptr);
    EXPECT_EQ(Gen.SetNote(">A"), 880);
    EXPECT_EQ(Gen.SetNote(">A"), 1760);

    TToneGen Flat(nullptr);
    EXPECT_EQ(Flat.SetNote("A-"), 415);
    // "A-" left octave 3 behind, so a plain A is now 220, not 440.
    EXPECT_EQ(Flat.SetNote("A"), 220);

    TToneGen Numbered(nullptr);
    EXPECT_EQ(Numbered.SetNote("O2C"), 131);
    EXPECT_EQ(Numbered.SetNote("N60"), 880); // keeps the octave it came with
    EXPECT_EQ(Numbered.SetNote("A"), 110);
    EXPECT_EQ(Numbered.SetNote("O9G#"), 0); // out of range: the octave stays too
    EXPECT_EQ(Numbered.SetNote("A"), 110);
}

TEST(NoteNames, NoteToFrequencyTouchesTheOctaveOnlyForValidNames)
{
    // Any octave may come in; the far ones give no frequency, and nothing overflows.
    constexpr std::int32_t Max = INT32_MAX, Min = INT32_MIN;
    struct TCase {
        std::int32_t Octave;
        const char* Text;
        std::int32_t Frequency, OctaveAfter;
    };
    // "O9G#" moves the octave to 9 although it yields 0, whereas SetNote keeps its old octave
    // then. At Min, "A-" has no lower octave to step to, so the value stays.
    for (const TCase C :
         {TCase{4, "O9G#", 0, 9}, TCase{4, "B#", 0, 4}, TCase{12, "A", 0, 12}, TCase{-1, "A", 0, -1},
          TCase{Max, "A", 0, Max}, TCase{Max, "A-", 0, Max - 1}, TCase{Max, ">A", 14080, 9}, TCase{Min, "<A", 28, 0},
          TCase{Min, "G#", 0, Min}, TCase{Min, "A-", 0, Min}, TCase{Min, "N0", 28, Min}}) {
        std::int32_t Octave = C.Octave;
        EXPECT_EQ(NoteToFrequency(C.Text, Octave), C.Frequency) << C.Octave << " " << C.Text;
        EXPECT_EQ(Octave, C.OctaveAfter) << C.Octave << " " << C.Text;
    }
}

TEST(NoteNames, AMNotesAreMultipliersOrHertz)
{
    TToneGen Gen(nullptr);
    // The multiplier is relative to the 440 Hz base: 880 / 440 = 2.
    EXPECT_EQ(Gen.SetAMNote(tgAMLevel2, ">A"), 2.0f);
    EXPECT_EQ(Gen.AMFrequencies(1), 2.0f);
    EXPECT_EQ(Gen.AMOctaves(1), 5);
    EXPECT_EQ(Gen.AMOctaves(0), 4);
    EXPECT_EQ(Gen.NoteOctave(), 4);
    EXPECT_EQ(Gen.AMFrequency(), 0.5f); // the copy of the selected entry is not updated

    const float Low = Gen.SetAMNote(tgAMLevel1, "N0");
    EXPECT_EQ(Low, static_cast<float>(28.0 / 440.0));
    EXPECT_LT(double(Low) * 440.0, 28.0); // so that entry sounds at 27 Hz

    Gen.SetAMUseMultiplier(false);
    EXPECT_EQ(Gen.SetAMNote(tgAMLevel3, ">A"), 880.0f);
    EXPECT_EQ(Gen.AMFrequencies(2), 880.0f);
    // A refused name returns 0 but leaves the entry's 880 Hz and its octave 5 in place.
    EXPECT_EQ(Gen.SetAMNote(tgAMLevel3, "H"), 0.0f);
    EXPECT_EQ(Gen.AMFrequencies(2), 880.0f);
    EXPECT_EQ(Gen.AMOctaves(2), 5);
}

} // namespace
