#include "TStoredForm.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <sstream>
#include <vector>

#include "Conversions.h"
#include "TComponent.h"
#include "TFiler.h"

EFormError::EFormError(int Line, const std::string& Problem)
    : std::runtime_error("line " + std::to_string(Line) + ": " + Problem), FLine(Line)
{
}

namespace {

using TBytes = std::vector<std::uint8_t>;

// One checked object block, ready to apply.
struct TFormBlock {
    // Not owned. The pointer is found while parsing and used while applying, so the component must
    // live until its block has been applied.
    TComponent* Component = nullptr;
    // Holds only what the text gave; a property missing here is left alone by Read.
    std::map<std::string, TPropertyValue, std::less<>> Values;
    // An entry with no bytes differs from no entry: the component's reader is called for the
    // first, with an empty stream, and not for the second.
    std::map<std::string, TBytes, std::less<>> Binaries;
};

// Learns the names of a component's binary properties without touching its data.
class TNameFiler : public TFiler {
public:
    std::vector<std::string> Names;
    void DefineBinaryProperty(const std::string& Name, TStreamProc, TStreamProc, bool) override
    {
        // Both callbacks are ignored, so the parser can ask for the names before anything has been
        // applied.
        Names.push_back(Name);
    }
};

// Hands each stored block to the component's reader, in the order the component asks.
class TReadFiler : public TFiler {
public:
    explicit TReadFiler(const TFormBlock& Block) : FBlock(Block) {}
    void DefineBinaryProperty(const std::string& Name, TStreamProc ReadData, TStreamProc, bool) override
    {
        const auto It = FBlock.Binaries.find(Name);
        if (It == FBlock.Binaries.end() || !ReadData)
            return;
        TMemoryStream Stream(It->second);
        ReadData(Stream);
    }

private:
    // A reference, so the block must outlive the filer; in Read both live within one pass of the
    // loop.
    const TFormBlock& FBlock;
};

class TWriteFiler : public TFiler {
public:
    explicit TWriteFiler(std::string& Out) : FOut(Out) {}
    void DefineBinaryProperty(const std::string& Name, TStreamProc, TStreamProc WriteData, bool HasData) override
    {
        if (!HasData || !WriteData)
            return;
        TMemoryStream Stream;
        WriteData(Stream);
        const TBytes& Bytes = Stream.Bytes();
        if (Bytes.empty()) {
            FOut += "  " + Name + " = {}\n";
            return;
        }
        static constexpr char Digits[] = "0123456789ABCDEF";
        FOut += "  " + Name + " = {\n";
        for (std::size_t I = 0; I < Bytes.size(); ++I) {
            // 32 bytes a line, in groups of four.
            FOut += I % 32 == 0 ? "    " : I % 4 == 0 ? " " : "";
            FOut += Digits[Bytes[I] >> 4];
            FOut += Digits[Bytes[I] & 15];
            if (I % 32 == 31 || I + 1 == Bytes.size())
                FOut += '\n';
        }
        FOut += "  }\n";
    }

private:
    std::string& FOut;
};

// Keeps a component Loading while its block is applied, also when a reader throws.
class TLoadingScope {
public:
    explicit TLoadingScope(TComponent& Component) : FComponent(Component) { FComponent.SetLoading(true); }
    ~TLoadingScope() { FComponent.SetLoading(false); }
    TLoadingScope(const TLoadingScope&) = delete;
    TLoadingScope& operator=(const TLoadingScope&) = delete;

private:
    TComponent& FComponent;
};

std::int64_t AsInteger(const TPropertyValue& Value)
{
    if (const auto* I = std::get_if<std::int64_t>(&Value))
        return *I;
    // A getter may supply a double for an integral kind; it is rounded with ties to even, so 2.5
    // is written as 2.
    return Rtl::Round(std::get<double>(Value));
}

double AsFloat(const TPropertyValue& Value)
{
    if (const auto* D = std::get_if<double>(&Value))
        return *D;
    return static_cast<double>(std::get<std::int64_t>(Value));
}

std::string FormatValue(const TPropertyInfo& Info, const TPropertyValue& Value)
{
    switch (Info.Kind) {
    case TPropertyKind::pkInteger: return Rtl::IntToStr(AsInteger(Value));
    case TPropertyKind::pkBoolean: return AsInteger(Value) != 0 ? "True" : "False";
    case TPropertyKind::pkEnumeration: {
        // An ordinal without a name (enumerated properties are stored untested) is written
        // as its number, so that whatever a component holds can be stored.
        const std::int64_t Ordinal = AsInteger(Value);
        if (Ordinal >= 0 && Ordinal < static_cast<std::int64_t>(Info.EnumNames.size()))
            return Info.EnumNames[static_cast<std::size_t>(Ordinal)];
        return Rtl::IntToStr(Ordinal);
    }
    case TPropertyKind::pkFloat: {
        // The shortest text that reads back as the same double.
        char Buffer[32];
        const auto Result = std::to_chars(Buffer, Buffer + sizeof Buffer, AsFloat(Value));
        return std::string(Buffer, Result.ptr);
    }
    }
    return {};
}

bool IsHexDigit(char C) { return (C >= '0' && C <= '9') || (C >= 'a' && C <= 'f') || (C >= 'A' && C <= 'F'); }

std::uint8_t HexValue(char C) { return static_cast<std::uint8_t>(C <= '9' ? C - '0' : (C | 0x20) - 'a' + 10); }

bool IsObjectHeader(const std::string& Line)
{
    // The blank after the word is required, so "objects" is no header. The size test comes first
    // because it guards the access to index 6.
    return Line.starts_with("object") && Line.size() > 6 && static_cast<unsigned char>(Line[6]) <= ' ';
}

// Checks a whole form against the components it names, keeping what it will apply.
class TFormParser {
public:
    TFormParser(std::string_view Text, TComponent& Root) : FText(Text), FRoot(Root) {}

    std::vector<TFormBlock> Parse()
    {
        std::vector<TFormBlock> Blocks;
        // The blocks finished so far are passed along so that ParseBlock can detect a repeated
        // component.
        while (NextLine())
            Blocks.push_back(ParseBlock(Blocks));
        return Blocks;
    }

private:
    [[noreturn]] void Fail(const std::string& Problem) const { throw EFormError(FLineNo, Problem); }
    [[noreturn]] static void Fail(int Line, const std::string& Problem) { throw EFormError(Line, Problem); }

    // Moves to the next line that is neither blank nor a comment; false at the end.
    bool NextLine()
    {
        while (FPos < FText.size()) {
            // A last line without a line feed ends at the end of the text. FPos then moves one
            // past that end, which the loop condition takes as finished.
            const std::size_t End = std::min(FText.find('\n', FPos), FText.size());
            FLine = Rtl::Trim(FText.substr(FPos, End - FPos));
            FPos = End + 1;
            // Blank and comment lines count too, so error messages give the line number an editor
            // shows.
            ++FLineNo;
            if (!FLine.empty() && FLine[0] != '#')
                return true;
        }
        return false;
    }

    TFormBlock ParseBlock(const std::vector<TFormBlock>& Done)
    {
        if (!IsObjectHeader(FLine))
            Fail("stray text '" + FLine + "'");
        const std::size_t Colon = FLine.find(':');
        const std::string Name = Rtl::Trim(std::string_view(FLine).substr(6, Colon - 6));
        const std::string Class =
            Colon == std::string::npos ? std::string() : Rtl::Trim(std::string_view(FLine).substr(Colon + 1));
        if (Name.empty() || Class.empty())
            Fail("'" + FLine + "' is not an object header ('object <Name>: <Class>')");

        TFormBlock Block;
        Block.Component = FRoot.Name() == Name ? &FRoot : FRoot.FindComponent(Name);
        if (!Block.Component)
            Fail("unknown component '" + Name + "'");
        if (Class != Block.Component->ClassName())
            Fail(Name + ": stored class " + Class + " does not match " + std::string(Block.Component->ClassName()));
        for (const TFormBlock& Other : Done)
            if (Other.Component == Block.Component)
                Fail(Name + ": object given twice");

        const int HeaderLine = FLineNo;
        TNameFiler BinaryNames;
        Block.Component->DefineProperties(BinaryNames);
        const TPropertyTable& Table = Block.Component->PublishedProperties();
        while (true) {
            if (!NextLine())
                Fail(HeaderLine, Name + ": 'end' missing");
            if (FLine == "end")
                return Block;
            if (IsObjectHeader(FLine) && FLine.find('=') == std::string::npos)
                Fail(Name + ": 'end' missing before the next object");
            ParseAssignment(Block, Table, BinaryNames.Names);
        }
    }

    void ParseAssignment(TFormBlock& Block, const TPropertyTable& Table, const std::vector<std::string>& BinaryNames)
    {
        const std::size_t Equals = FLine.find('=');
        if (Equals == std::string::npos)
            Fail("stray text '" + FLine + "'");
        const std::string Name = Rtl::Trim(std::string_view(FLine).substr(0, Equals));
        const std::string Value = Rtl::Trim(std::string_view(FLine).substr(Equals + 1));
        if (Name.empty())
            Fail("stray text '" + FLine + "'");
        if (Block.Values.contains(Name) || Block.Binaries.contains(Name))
            Fail(Name + ": given twice");

        for (const TPropertyInfo& Info : Table)
            if (Info.Name == Name) {
                Block.Values.emplace(Name, ParseValue(Info, Value));
                return;
            }
        for (const std::string& Binary : BinaryNames)
            if (Binary == Name) {
                Block.Binaries.emplace(Name, ParseBinary(Name, Value));
                return;
            }
        Fail(Name + ": no such property in " + std::string(Block.Component->ClassName()));
    }

    TPropertyValue ParseValue(const TPropertyInfo& Info, const std::string& Value) const
    {
        const char* First = Value.data();
        const char* Last = Value.data() + Value.size();
        const std::string Quoted = Info.Name + ": '" + Value + "'";
        switch (Info.Kind) {
        case TPropertyKind::pkInteger: {
            std::int64_t Number = 0;
            const auto [Ptr, Error] = std::from_chars(First, Last, Number);
            if (Ptr != Last || Error == std::errc::invalid_argument)
                Fail(Quoted + " is not an integer");
            if (Error == std::errc::result_out_of_range || Number < Info.MinValue || Number > Info.MaxValue)
                Fail(Quoted + " is out of range " + Rtl::IntToStr(Info.MinValue) + ".." + Rtl::IntToStr(Info.MaxValue));
            return Number;
        }
        case TPropertyKind::pkBoolean: {
            const std::string Upper = Rtl::UpperCase(Value);
            if (Upper != "TRUE" && Upper != "FALSE")
                Fail(Quoted + " is not True or False");
            return std::int64_t{Upper == "TRUE"};
        }
        case TPropertyKind::pkEnumeration: {
            for (std::size_t I = 0; I < Info.EnumNames.size(); ++I)
                if (Info.EnumNames[I] == Value)
                    return static_cast<std::int64_t>(I);
            int Ordinal = 0;
            const auto [End, Error] = std::from_chars(First, Last, Ordinal);
            if (End == Last && Error == std::errc() && Ordinal >= 0 && Ordinal <= 255)
                return std::int64_t{Ordinal}; // an unnamed one-byte ordinal
            std::string Names;
            for (const std::string& EnumName : Info.EnumNames)
                Names += (Names.empty() ? "" : ", ") + EnumName;
            Fail(Quoted + " is not one of " + Names);
        }
        case TPropertyKind::pkFloat: {
            double Number = 0;
            const auto [Ptr, Error] = std::from_chars(First, Last, Number);
            if (Ptr != Last || Error != std::errc() || !std::isfinite(Number))
                Fail(Quoted + " is not a number");
            // A value the property cannot hold would be written back as one that cannot be read.
            if (Info.FloatType == TFloatType::ftSingle && std::abs(Number) > std::numeric_limits<float>::max())
                Fail(Quoted + " is out of range for a 32-bit float");
            return Number;
        }
        }
        Fail(Quoted + " has a kind this reader does not know");
    }

    TBytes ParseBinary(const std::string& Name, const std::string& Value)
    {
        if (Value == "{}")
            return {};
        if (Value != "{")
            Fail(Name + ": '" + Value + "' is not a binary block ('{' expected)");
        // An unclosed block runs to the end of the text, so the error names the line where it was
        // opened.
        const int OpenLine = FLineNo;
        TBytes Bytes;
        while (true) {
            // NextLine also skips blank lines and comments inside the block.
            if (!NextLine())
                Fail(OpenLine, Name + ": '{' without a closing '}'");
            if (FLine == "}")
                return Bytes;
            // Blanks only separate groups, and the grouping is free: "0A1B 2C" and "0A 1B 2C" give
            // the same three bytes.
            std::istringstream Words(FLine);
            std::string Word;
            while (Words >> Word) {
                for (char C : Word)
                    if (!IsHexDigit(C))
                        Fail(Name + ": '" + Word + "' is not hexadecimal data");
                // A byte may not be split between two words, so "0A1 B" is refused although it has
                // four digits.
                if (Word.size() % 2 != 0)
                    Fail(Name + ": '" + Word + "' has an odd number of hex digits");
                for (std::size_t I = 0; I < Word.size(); I += 2)
                    Bytes.push_back(static_cast<std::uint8_t>(HexValue(Word[I]) << 4 | HexValue(Word[I + 1])));
            }
        }
    }

    std::string_view FText;
    TComponent& FRoot;
    std::size_t FPos = 0;
    int FLineNo = 0;
    std::string FLine;
};

} // namespace

std::string TStoredForm::Write(const TComponent& Component)
{
    std::string Out = "object " + Component.Name() + ": " + std::string(Component.ClassName()) + "\n";
    for (const TPropertyInfo& Info : Component.PublishedProperties()) {
        const TPropertyValue Value = Info.Get(Component);
        // The variants compare by alternative first, so Default must hold the same type that Get
        // returns; an integer 0 and a double 0.0 count as different and the property would be
        // written.
        if (!Info.Default || *Info.Default != Value)
            Out += "  " + Info.Name + " = " + FormatValue(Info, Value) + "\n";
    }
    // DefineProperties is not const because readers go through it too; a writing filer
    // only calls the component's WriteData, which leaves it as it is.
    TWriteFiler Writer(Out);
    const_cast<TComponent&>(Component).DefineProperties(Writer);
    Out += "end\n";
    return Out;
}

void TStoredForm::Read(std::string_view Text, TComponent& Root)
{
    // Parsing finishes before the first setter runs. An exception from a setter or a binary reader
    // comes later and leaves what was applied before it in place.
    const std::vector<TFormBlock> Blocks = TFormParser(Text, Root).Parse();
    for (const TFormBlock& Block : Blocks) {
        TComponent& Component = *Block.Component;
        TLoadingScope Loading(Component);
        // Setters run in declaration order, whatever order the text uses, and the binary data
        // follows them. Properties not in the text keep their current values, so those Write
        // omitted as defaults are not reset here.
        for (const TPropertyInfo& Info : Component.PublishedProperties())
            if (const auto It = Block.Values.find(Info.Name); It != Block.Values.end())
                Info.Set(Component, It->second);
        TReadFiler Reader(Block);
        Component.DefineProperties(Reader);
    }
}

void TStoredForm::Load(const std::filesystem::path& File, TComponent& Root)
{
    // A directory opens like a file on some systems and then reads as empty.
    std::error_code Ignored;
    std::ifstream Stream(File, std::ios::binary);
    if (!Stream || std::filesystem::is_directory(File, Ignored))
        throw std::runtime_error("cannot read the stored form '" + File.string() + "'");
    const std::string Text{std::istreambuf_iterator<char>(Stream), std::istreambuf_iterator<char>()};
    // Reaching the end of the file is normal; only bad() tells a failed read from a complete one,
    // so a partly read form is not applied.
    if (Stream.bad())
        throw std::runtime_error("cannot read the stored form '" + File.string() + "'");
    Read(Text, Root);
}
