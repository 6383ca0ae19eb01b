/*
 * Tests writing a component as form text and reading it back, using a small component with a
 * property of each stored kind and one binary block. The component's property table supplies
 * names, ranges, defaults and accessors, and its write actions log every call, so a test can check
 * the order of loading as well as the values. The fixture puts one such component under a named
 * form, where the reader finds it by name. Most tests set fields directly, write or read text,
 * then compare fields, log or text.
 */
#include "TStoredForm.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <filesystem>
#include <fstream>

#include "TComponent.h"
#include "TFiler.h"

namespace {

// Values run from 0 without gaps, so each one is also the position of its name in the table's
// EnumNames.
enum TTestShape : std::uint8_t { tsSine, tsSquare, tsNoise };

// A small component with one property of each stored kind and a binary block. Its fields
// are open so the tests can set and inspect them directly.
class TTestTone : public TComponent {
public:
    TTestTone(TComponent* AOwner, std::string AName) : TComponent(AOwner) { SetName(std::move(AName)); }

    std::string_view ClassName() const override { return "TTestTone"; }
    const TPropertyTable& PublishedProperties() const override;
    void DefineProperties(TFiler& Filer) override;

    // Stored as a 16-bit integer, but the setter keeps it within 0..20000.
    void SetLevel(std::int64_t Value) { FLevel = static_cast<std::int16_t>(std::clamp<std::int64_t>(Value, 0, 20000)); }

    std::int16_t FLevel = 100;
    bool FLoop = false;
    TTestShape FShape = tsSine;
    float FRate = 0.5f;
    std::int16_t FCount = 0;           // no default: always stored
    std::vector<std::int32_t> FPoints; // the "Points" block: a count, then the values
    std::vector<std::string> FCalls;   // write actions and block reads, in order

private:
    // Adds a suffix when called outside loading, so a single comparison of FCalls checks both the
    // order of the calls and the loading state during each.
    void Record(const std::string& Name) { FCalls.push_back(IsLoading() ? Name : Name + " (not loading)"); }
    // The table's functions receive the base type. The unchecked cast holds because this table is
    // handed out only by TTestTone itself.
    static TTestTone& Self(TComponent& C) { return static_cast<TTestTone&>(C); }
    static const TTestTone& Self(const TComponent& C) { return static_cast<const TTestTone&>(C); }
    // Integers, booleans and enumerations all travel as a 64-bit integer; only Rate uses the
    // double alternative. std::get throws if the value holds the other one.
    static std::int64_t Int(const TPropertyValue& V) { return std::get<std::int64_t>(V); }
};

const TPropertyTable& TTestTone::PublishedProperties() const
{
    using K = TPropertyKind;
    // Built once, at the first call, and shared by all instances, which is why the accessors take
    // the component as an argument. The order of the entries is the order in which properties are
    // written and applied, so moving one changes the expected texts and call logs below.
    static const TPropertyTable Table = {
        {.Name = "Level",
         .Kind = K::pkInteger,
         .MinValue = -32768,
         .MaxValue = 32767,
         .Default = std::int64_t{100},
         .Get = [](const TComponent& C) -> TPropertyValue { return std::int64_t{Self(C).FLevel}; },
         .Set =
             [](TComponent& C, const TPropertyValue& V) {
                 Self(C).Record("Level");
                 // Goes through the setter, not the field: 30000 passes the declared 16-bit range
                 // but ends up as 20000.
                 Self(C).SetLevel(Int(V));
             }},
        {.Name = "Loop",
         .Kind = K::pkBoolean,
         .Default = std::int64_t{0},
         .Get = [](const TComponent& C) -> TPropertyValue { return std::int64_t{Self(C).FLoop}; },
         .Set =
             [](TComponent& C, const TPropertyValue& V) {
                 Self(C).Record("Loop");
                 Self(C).FLoop = Int(V) != 0;
             }},
        {.Name = "Shape",
         .Kind = K::pkEnumeration,
         .EnumNames = {"tsSine", "tsSquare", "tsNoise"},
         .Default = std::int64_t{tsSine},
         .Get = [](const TComponent& C) -> TPropertyValue { return std::int64_t{Self(C).FShape}; },
         .Set =
             [](TComponent& C, const TPropertyValue& V) {
                 Self(C).Record("Shape");
                 // The stored name arrives here as its position, so tsNoise comes in as 2.
                 Self(C).FShape = static_cast<TTestShape>(Int(V));
             }},
        {.Name = "Rate",
         .Kind = K::pkFloat,
         .FloatType = TFloatType::ftSingle,
         .Default = double{0.5f},
         .Get = [](const TComponent& C) -> TPropertyValue { return double{Self(C).FRate}; },
         .Set =
             [](TComponent& C, const TPropertyValue& V) {
                 Self(C).Record("Rate");
                 // Narrowing gives back the exact float when the double came from one, as it does
                 // in Get.
                 Self(C).FRate = static_cast<float>(std::get<double>(V));
             }},
        {.Name = "Count",
         .Kind = K::pkInteger,
         .MinValue = -32768,
         .MaxValue = 32767,
         .Get = [](const TComponent& C) -> TPropertyValue { return std::int64_t{Self(C).FCount}; },
         .Set =
             [](TComponent& C, const TPropertyValue& V) {
                 Self(C).Record("Count");
                 Self(C).FCount = static_cast<std::int16_t>(Int(V));
             }},
    };
    return Table;
}

void TTestTone::DefineProperties(TFiler& Filer)
{
    // The arguments are the block's name, its reader, its writer and whether there is data. With
    // no points the last is false and the block is left out of the text.
    Filer.DefineBinaryProperty(
        "Points",
        [this](TMemoryStream& Stream) {
            Record("Points");
            std::int32_t Count = 0;
            Stream.ReadBuffer(&Count, sizeof Count);
            // Filled aside and moved into FPoints only when complete: if ReadBuffer raises on
            // short data, the old points stay as they were.
            std::vector<std::int32_t> Points;
            // Comparing as signed numbers makes a negative count read nothing. Growing by one
            // value at a time means a count larger than the data fails at the end of the stream,
            // not by reserving memory for it first.
            for (std::int32_t Value = 0; static_cast<std::int32_t>(Points.size()) < Count; Points.push_back(Value))
                Stream.ReadBuffer(&Value, sizeof Value);
            FPoints = std::move(Points);
        },
        [this](TMemoryStream& Stream) {
            // Fixed to 32 bits because the reader takes exactly four bytes for the count.
            const auto Count = static_cast<std::int32_t>(FPoints.size());
            Stream.WriteBuffer(&Count, sizeof Count);
            Stream.WriteBuffer(FPoints.data(), FPoints.size() * sizeof(std::int32_t));
        },
        !FPoints.empty());
}

// A form owning one tone, as a window would.
class TStoredFormTest : public testing::Test {
protected:
    // The name lets a form text address the root itself with an "object Form1" block.
    TStoredFormTest() { Form.SetName("Form1"); }

    TComponent Form{nullptr};
    // Owned by Form, which deletes it. Form has to be declared first, since members are
    // initialised in order of declaration.
    TTestTone& Tone = *new TTestTone(&Form, "Tone1");
};

const std::string Header = "object Tone1: TTestTone\n";

} // namespace

TEST_F(TStoredFormTest, WritesChangedPropertiesInTableOrderThenBinaryBlocks)
{
    // Loop and Shape keep their defaults and are absent from the text, while Count has no default
    // and appears even as 0. The float 0.1f is written as the double it equals, hence the long
    // number. Points makes nine words, the count and eight values, and a line holds eight, so the
    // last wraps.
    Tone.FRate = 0.1f;
    Tone.FLevel = 20000;
    Tone.FPoints = {1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_EQ(TStoredForm::Write(Tone), "object Tone1: TTestTone\n"
                                        "  Level = 20000\n"
                                        "  Rate = 0.10000000149011612\n"
                                        "  Count = 0\n"
                                        "  Points = {\n"
                                        "    08000000 01000000 02000000 03000000 04000000 05000000 06000000 07000000\n"
                                        "    08000000\n"
                                        "  }\n"
                                        "end\n");
}

TEST_F(TStoredFormTest, LeavesOutPropertiesAtTheirDefaults)
{
    EXPECT_EQ(TStoredForm::Write(Tone), "object Tone1: TTestTone\n  Count = 0\nend\n");
}

TEST_F(TStoredFormTest, RoundTripRestoresEveryValue)
{
    // Has no owner but the same name as the fixture's tone, so the text written from it is applied
    // to Tone.
    TTestTone Source(nullptr, "Tone1");
    Source.FLevel = 0;
    Source.FLoop = true;
    Source.FShape = tsNoise;
    Source.FRate = 1.0f / 3.0f;
    Source.FCount = -7;
    Source.FPoints = {7, -1, 65536};

    TStoredForm::Read(TStoredForm::Write(Source), Form);
    EXPECT_EQ(Tone.FLevel, 0);
    EXPECT_TRUE(Tone.FLoop);
    EXPECT_EQ(Tone.FShape, tsNoise);
    // One third has no finite decimal form. Comparing the bits shows that the text carries enough
    // digits to restore the same float, not just a close one.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(Tone.FRate), std::bit_cast<std::uint32_t>(Source.FRate));
    EXPECT_EQ(Tone.FCount, -7);
    EXPECT_EQ(Tone.FPoints, Source.FPoints);
    EXPECT_EQ(TStoredForm::Write(Tone), TStoredForm::Write(Source));
}

TEST_F(TStoredFormTest, AppliesInTableOrderWhileLoading)
{
    // The properties stand in reverse of the table's order, with the block first, to show that the
    // text's order does not matter. The text also mixes line endings, puts a comment inside the
    // block, splits hex bytes with spaces and a tab, writes a lower-case "true" and ends without a
    // newline.
    const std::string Text = "# kept by hand\r\n"
                             "object Tone1: TTestTone\r\n"
                             "  Points = {\n"
                             "    01000000\n"
                             "    # the value\n"
                             "    2A 00\t00 00\n"
                             "  }\n"
                             "\n"
                             "  Count = 4\n"
                             "  Rate = 2.5e-1\n"
                             "  Shape = tsSquare\n"
                             "  Loop = true\n"
                             "  Level = 30000\n"
                             "end\n"
                             "object Form1: TComponent\n"
                             "end";
    TStoredForm::Read(Text, Form);

    EXPECT_EQ(Tone.FCalls, (std::vector<std::string>{"Level", "Loop", "Shape", "Rate", "Count", "Points"}));
    EXPECT_FALSE(Tone.IsLoading());
    EXPECT_EQ(Tone.FLevel, 20000) << "the write action limits the value";
    EXPECT_TRUE(Tone.FLoop);
    EXPECT_EQ(Tone.FShape, tsSquare);
    EXPECT_EQ(Tone.FRate, 0.25f);
    EXPECT_EQ(Tone.FCount, 4);
    // The count 01000000 is 1 and the bytes 2A 00 00 00 are 42, lowest byte first.
    EXPECT_EQ(Tone.FPoints, std::vector<std::int32_t>{42});
}

TEST_F(TStoredFormTest, MalformedFormsNameTheLineAndChangeNothing)
{
    struct TCase {
        std::string Text;
        int Line;
        std::string Problem;
    };
    const TCase Cases[] = {
        {"object Tone9: TTestTone\nend\n", 1, "unknown component 'Tone9'"},
        {"object Tone1: TOther\nend\n", 1, "stored class TOther does not match TTestTone"},
        {"object Tone1 TTestTone\nend\n", 1, "not an object header"},
        {Header + "  Level = 5\n  Volume = 3\nend\n", 3, "Volume: no such property in TTestTone"},
        {Header + "  Level = 5\n  Level = 6\nend\n", 3, "Level: given twice"},
        {Header + "  Points = {}\n  Points = {}\nend\n", 3, "Points: given twice"},
        {Header + "  Level = 70000\nend\n", 2, "Level: '70000' is out of range -32768..32767"},
        {Header + "  Level = 99999999999999999999\nend\n", 2, "is out of range"},
        {Header + "  Level = 1.5\nend\n", 2, "Level: '1.5' is not an integer"},
        {Header + "  Level = {\n  }\nend\n", 2, "Level: '{' is not an integer"},
        {Header + "  Loop = 1\nend\n", 2, "Loop: '1' is not True or False"},
        {Header + "  Shape = 300\nend\n", 2, "Shape: '300' is not one of tsSine, tsSquare, tsNoise"},
        {Header + "  Shape = tsTriangle\nend\n", 2, "is not one of"},
        {Header + "  Rate = fast\nend\n", 2, "Rate: 'fast' is not a number"},
        {Header + "  Rate = nan\nend\n", 2, "is not a number"},
        {Header + "  Rate = inf\nend\n", 2, "is not a number"},
        {Header + "  Rate = 1e300\nend\n", 2, "Rate: '1e300' is out of range for a 32-bit float"},
        {Header + "  Rate = -3.5e38\nend\n", 2, "is out of range for a 32-bit float"},
        {Header + "  Points = 5\nend\n", 2, "Points: '5' is not a binary block"},
        {Header + "  Points = {\n    01 0203 040\n  }\nend\n", 3, "Points: '040' has an odd number of hex digits"},
        {Header + "  Points = {\n    01ZZ\n  }\nend\n", 3, "Points: '01ZZ' is not hexadecimal data"},
        {Header + "  Points = {\n    01\n", 2, "Points: '{' without a closing '}'"},
        {Header + "  Level = 5\n", 1, "Tone1: 'end' missing"},
        {Header + "  Level = 5\nobject Form1: TComponent\nend\n", 3, "'end' missing before the next object"},
        {"Level = 5\n" + Header + "end\n", 1, "stray text 'Level = 5'"},
        {Header + "  Level 5\nend\n", 2, "stray text 'Level 5'"},
        {Header + "end\nend\n", 3, "stray text 'end'"},
        {Header + "end\n" + Header + "end\n", 3, "Tone1: object given twice"},
        {"# a comment\n\n" + Header + "  Loop = yes\nend\n", 4, "Loop: 'yes'"},
        // A later block's fault keeps the earlier, valid block from being applied.
        {Header + "  Level = 5\nend\nobject Form1: TComponent\n  Tag = 1\nend\n", 5,
         "Tag: no such property in TComponent"},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Text);
        // A new root and tone for every row, so that a row which did change something could not
        // disturb the next.
        TComponent Root(nullptr);
        Root.SetName("Form1");
        auto& Target = *new TTestTone(&Root, "Tone1");
        const std::string Before = TStoredForm::Write(Target);
        try {
            TStoredForm::Read(Case.Text, Root);
            ADD_FAILURE() << "no EFormError";
        } catch (const EFormError& E) {
            EXPECT_EQ(E.Line(), Case.Line);
            const std::string Message = E.what();
            EXPECT_TRUE(Message.starts_with("line " + std::to_string(Case.Line) + ": ")) << Message;
            EXPECT_NE(Message.find(Case.Problem), std::string::npos) << Message;
        }
        // The empty log catches a write action that stored the value already there, which
        // comparing the texts alone would not show.
        EXPECT_TRUE(Target.FCalls.empty());
        EXPECT_EQ(TStoredForm::Write(Target), Before);
    }
}

TEST_F(TStoredFormTest, ShortBinaryBlockRaisesAndEndsLoading)
{
    // The block is valid hex, so the check of the text passes and the fault shows only while
    // reading: the count says 3, but a single value follows.
    const std::string Text = Header + "  Level = 5\n"
                                      "  Points = {\n"
                                      "    03000000 01000000\n"
                                      "  }\n"
                                      "end\n";
    EXPECT_THROW(TStoredForm::Read(Text, Form), EReadError);
    // Loading has to end even when the reader leaves by an exception.
    EXPECT_FALSE(Tone.IsLoading());
    EXPECT_EQ(Tone.FLevel, 5) << "what was read before the fault stays";
    EXPECT_TRUE(Tone.FPoints.empty());
}

TEST_F(TStoredFormTest, LoadReadsAFileAndNamesOneItCannotRead)
{
    const std::filesystem::path File = testing::TempDir() + "platform_core_load_test.txt";
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before Load opens it.
    std::ofstream(File) << Header << "  Shape = tsNoise\nend\n";
    TStoredForm::Load(File, Form);
    // Removed before the checks, so the second Load meets the same path with no file behind it.
    std::filesystem::remove(File);
    EXPECT_EQ(Tone.FShape, tsNoise);

    try {
        TStoredForm::Load(File, Form);
        FAIL() << "no error for a missing file";
    } catch (const std::runtime_error& E) {
        EXPECT_NE(std::string(E.what()).find(File.string()), std::string::npos) << E.what();
    }
}
