#pragma once
// The signals window's layout: the kinds of signal its list offers, in their order, each
// with the rows of its page (entry boxes and groups of choices), and the rows below the
// pages that every kind shares; their texts, hints, defaults, ranges and the settings keys
// they are kept under, as data, with each row's place computed once from the table. What
// the controls do is TSignalsDialog's.

#include <QRect>
#include <cstdint>
#include <string_view>
#include <vector>

class TSignalsLayout {
public:
    // The pages, in the list's order.
    enum class TPage : std::uint8_t { Sweep, Tone, Modulation, Pulse, Burst, Intermod, Multitone, Noise, JTest };

    // An entry box, or with Options a group of choices, of which the first is the default.
    struct TRow {
        const char* Caption;
        const char* Name; // the control's object name: the box's, or the group's
        const char* Key;  // kept under this in the settings, beside the others of the window
        const char* Hint;
        // An entry box: its default text, its range, and whether it may be left empty; the
        // warning when what it holds is no number in its range.
        const char* Default = "";
        double Min = 0, Max = 0;
        bool Optional = false;
        const char* Refusal = "";
        bool Text = false; // free text, read by its page's own rule
        // A group: its choices as shown, and as kept in the settings.
        std::vector<const char*> Options{};
        std::vector<const char*> Stored{};

        bool Choice() const { return !Options.empty(); }
        int Height() const { return Choice() ? 60 : 32; }
    };

    struct TKind {
        TPage Page;
        const char* Caption; // in the list, and where the panel says what plays
        const char* Name;    // the page's object name
        std::vector<TRow> Rows;
        const char* Note = nullptr; // a text in place of rows
    };

    static const std::vector<TKind>& Kinds();
    static const TKind& Kind(TPage Page) { return Kinds()[std::size_t(Page)]; }
    // The level, its unit and the calibration, below every page.
    static const std::vector<TRow>& Shared();
    // The row named Name, on any page or below them.
    static const TRow& Row(const char* Name);

    // The window and its parts, in pixels: on the window, the title plate, the close button
    // and the face of the controls; on the face, the list, the pages and the refusal's
    // words; on the start strip, its buttons.
    static constexpr QRect Title{60, 12, 180, 27};
    static constexpr QRect Close{262, 12, 28, 26};
    static constexpr QRect List{12, 10, 256, 26};
    static constexpr QRect StartButton{10, 8, 204, 38};
    static constexpr QRect StopButton{224, 8, 46, 38};
    static constexpr int Width = 300;
    static constexpr int FaceWidth = Width - 20;
    static constexpr int FaceTop = 48;
    static constexpr int PageTop = 44;  // below the list, within the face
    static constexpr int PageInset = 2; // a page leaves the face's bevel in view
    static int PageHeight();            // the tallest page's
    static int SharedTop() { return PageTop + PageHeight(); }
    static int NoteTop();
    static constexpr int NoteHeight = 80; // five lines: the engine says why at length
    static int FaceHeight() { return NoteTop() + NoteHeight + 6; }
    static int StripTop() { return FaceTop + FaceHeight() + 8; }
    static constexpr int StripHeight = 54;
    static int Height() { return StripTop() + StripHeight + 10; }
    static QRect Face() { return {10, FaceTop, FaceWidth, FaceHeight()}; }
    static QRect Page() { return {PageInset, PageTop, FaceWidth - 2 * PageInset, PageHeight()}; }
    static QRect PageNote() { return {12 - PageInset, 4, 256, 80}; } // on a page
    static QRect Note() { return {12, NoteTop(), 256, NoteHeight}; }
    static QRect Strip() { return {10, StripTop(), FaceWidth, StripHeight}; }
    // A row at Y on the face: an entry box's caption and the box, or a group of choices,
    // whose choices stand on one line within it.
    static QRect Caption(int Y) { return {12, Y + 3, 160, 18}; }
    static QRect Box(int Y) { return {172, Y, 92, 24}; }
    static QRect Group(int Y) { return {8, Y, FaceWidth - 16, 52}; }
    static constexpr int ChoiceTop = 24, ChoiceHeight = 20;
};
