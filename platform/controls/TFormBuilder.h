#pragma once
// A window's controls made from a table, one row a control: the form's field it is created
// into, its parent (the window, or a panel or group box listed earlier), its bounds in the
// parent's client area, its texts, font, colour and first state, and the settings of its
// kind. Rows come in creation order, which is stacking order: a control listed later lies
// above one listed earlier. What a kind's own settings do is the table's Setup.
//
// A layout derives a class of its rows from TFormBuilder, so that the rows' initializer sees
// Kind, the flags and TFont unqualified:
//   struct TRows : TFormBuilder<TForm1, TSettingsOf, TPanel, TBevel, ...> {
//       static const TControl Controls[];
//   };

#include <QRect>
#include <QRgb>
#include <QWidget>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

#include "ControlColors.h"
#include "TFonts.h"
#include "TGroupBox.h"
#include "TPanel.h"

// The settings of a kind of control that has none beyond those every kind has.
struct TNoSettings {};

// TSettingsOf<T>: the settings of kind T, TNoSettings where it has none of its own.
template <class TForm, template <class> class TSettingsOf, class... TKinds>
class TFormBuilder {
public:
    template <class T>
    using TField = T* TForm::*;

    // The field a control is created into, with the settings of its kind.
    template <class T>
    struct TKind {
        TField<T> Field;
        TSettingsOf<T> Settings;
    };

    // A row names its kind through its field; the settings must then be that kind's, or the
    // table does not compile. Kinds without settings of their own take none.
    template <class T>
    static constexpr TKind<T> Kind(TField<T> Field, TSettingsOf<T> Settings)
    {
        return {Field, Settings};
    }
    template <class T>
    static constexpr TKind<T> Kind(TField<T> Field)
    {
        static_assert(std::is_same_v<TSettingsOf<T>, TNoSettings>, "this kind of control takes settings");
        return {Field, {}};
    }

    // A font: face, character height in pixels, weight, and the colour of the text.
    struct TFont {
        std::string_view Face;
        int PixelHeight;
        bool Bold;
        QRgb Color;
    };

    enum TFlag : unsigned { fHidden = 1, fDisabled = 2, fHand = 4 };

    struct TControl {
        std::variant<TKind<TKinds>...> Kind;
        const char* Name;
        std::variant<std::nullptr_t, TField<TPanel>, TField<TGroupBox>> Parent; // none: the window
        QRect Bounds;
        const char* Text = nullptr;
        const char* Hint = nullptr;
        std::optional<TFont> Font = std::nullopt;
        std::optional<QRgb> Color = std::nullopt;
        unsigned Flags = 0;
    };

    static QFont FontOf(const TFont& Font) { return TFonts::Font(Font.Face, Font.PixelHeight, Font.Bold); }

    // Creates the controls into Form's fields: the settings every kind has, then
    // Setup(Control, Row, Settings) for those of its kind, before the first state.
    template <class TSetup>
    static void Build(TForm& Form, std::span<const TControl> Controls, const TSetup& Setup)
    {
        for (const TControl& C : Controls) {
            QWidget* Parent = ParentOf(Form, C);
            std::visit(
                [&](const auto& Kind) {
                    using T = std::remove_pointer_t<std::remove_reference_t<decltype(Form.*Kind.Field)>>;
                    T* W = Create<T>(Parent, C);
                    Form.*Kind.Field = W;
                    W->setObjectName(C.Name);
                    W->setGeometry(C.Bounds);
                    if (C.Font) {
                        W->setFont(FontOf(*C.Font));
                        ControlColors::SetText(*W, C.Font->Color);
                    }
                    if (C.Hint)
                        W->setToolTip(C.Hint);
                    if (C.Flags & fHand)
                        W->setCursor(Qt::PointingHandCursor);
                    Setup(*W, C, Kind.Settings);
                    W->setEnabled(!(C.Flags & fDisabled));
                    if (C.Flags & fHidden)
                        W->hide();
                },
                C.Kind);
        }
    }

private:
    template <class T>
    static T* Create(QWidget* Parent, const TControl& C)
    {
        if constexpr (std::is_constructible_v<T, const char*, QWidget*>)
            return new T(C.Text, Parent);
        else
            return new T(Parent);
    }

    // The window, or a control listed earlier.
    static QWidget* ParentOf(TForm& Form, const TControl& C)
    {
        return std::visit(
            [&](auto Field) -> QWidget* {
                if constexpr (std::is_same_v<decltype(Field), std::nullptr_t>) {
                    return &Form;
                } else {
                    if (!(Form.*Field))
                        throw std::logic_error(std::string(C.Name) + " is listed before its parent");
                    return Form.*Field;
                }
            },
            C.Parent);
    }
};
