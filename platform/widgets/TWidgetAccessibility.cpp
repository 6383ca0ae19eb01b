/*
 * Gives Qt accessible interfaces for the knob, the LED bar and the readout. Install registers
 * Factory, which Qt asks with a class name and an object and which answers with the fitting
 * adapter. The adapters keep no copy of the state but read the widget at each query. AnnounceValue
 * works the other way and pushes a change of value out to the listeners.
 */
#include "TWidgetAccessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QWidget>
#include <cmath>

#include "TiKnob.h"
#include "TiLedBar.h"
#include "TiSevenSegmentAnalog.h"

namespace {

// Whole values show no decimals, others one: 5 gives "5" and 2.04 gives "2.0".
QString Number(double Value) { return QString::number(Value, 'f', Value == std::round(Value) ? 0 : 1); }

// The name is the accessible name, or else the hint.
class TNamedWidget : public QAccessibleWidget {
public:
    using QAccessibleWidget::QAccessibleWidget;

    QString text(QAccessible::Text Kind) const override
    {
        QString Text = QAccessibleWidget::text(Kind);
        // Other kinds of text stay as Qt gives them, even when empty.
        if (Kind == QAccessible::Name && Text.isEmpty())
            Text = widget()->toolTip().trimmed();
        return Text;
    }
};

// A slider or a progress bar over a TRange: the knob can be set, the bar only read.
template <class TControl>
class TRangeWidget : public TNamedWidget, public QAccessibleValueInterface {
public:
    TRangeWidget(QWidget* Widget, QAccessible::Role Role) : TNamedWidget(Widget, Role) {}

    void* interface_cast(QAccessible::InterfaceType Type) override
    {
        // Qt reaches the value interface through this cast. The static_cast is needed because the
        // second base lies at another address than the object itself, and a void pointer would
        // lose that shift.
        if (Type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface*>(this);
        return TNamedWidget::interface_cast(Type);
    }

    QString text(QAccessible::Text Kind) const override
    {
        return Kind == QAccessible::Value ? Number(Control()->Position()) : TNamedWidget::text(Kind);
    }

    QVariant currentValue() const override { return Control()->Position(); }
    QVariant maximumValue() const override { return Control()->PositionMax(); }
    QVariant minimumValue() const override { return Control()->PositionMin(); }
    // Knob and bar differ in these two methods, which are specialised below; a further control
    // needs specialisations of its own, or the program does not link.
    QVariant minimumStepSize() const override;
    void setCurrentValue(const QVariant& Value) override;

private:
    // Unchecked: it relies on Factory pairing the class name with the right control type.
    TControl* Control() const { return static_cast<TControl*>(widget()); }
};

// A value set through assistive technology turns the knob as the user would.
template <>
void TRangeWidget<TiKnob>::setCurrentValue(const QVariant& Value)
{
    Control()->TurnTo(Value.toDouble());
}
template <>
QVariant TRangeWidget<TiKnob>::minimumStepSize() const
{
    return Control()->KeyArrowStepSize();
}
template <>
void TRangeWidget<TiLedBar>::setCurrentValue(const QVariant&)
{
}
template <>
QVariant TRangeWidget<TiLedBar>::minimumStepSize() const
{
    return 0;
}

// A readout: static text whose value is what its digits show, read as a number too.
class TReadoutWidget : public TNamedWidget, public QAccessibleValueInterface {
public:
    explicit TReadoutWidget(QWidget* Widget) : TNamedWidget(Widget, QAccessible::StaticText) {}

    void* interface_cast(QAccessible::InterfaceType Type) override
    {
        if (Type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface*>(this);
        return TNamedWidget::interface_cast(Type);
    }

    QString text(QAccessible::Text Kind) const override
    {
        return Kind == QAccessible::Value ? Readout()->Text().trimmed() : TNamedWidget::text(Kind);
    }

    QVariant currentValue() const override { return Readout()->Text().trimmed().toDouble(); }
    QVariant maximumValue() const override
    {
        // The largest number the digits can show: 5 digits with a precision of 2 give 1000 - 0.01
        // = 999.99.
        return std::pow(10.0, Readout()->DigitCount() - Readout()->Precision()) -
               std::pow(10.0, -Readout()->Precision());
    }
    QVariant minimumValue() const override { return 0; }
    QVariant minimumStepSize() const override { return std::pow(10.0, -Readout()->Precision()); }
    void setCurrentValue(const QVariant&) override {} // it only shows

private:
    TiSevenSegmentAnalog* Readout() const { return static_cast<TiSevenSegmentAnalog*>(widget()); }
};

// Qt asks with the names of the object's class and then of its base classes, so a subclass of the
// knob is served too. Null sends Qt on to its other factories; an interface returned here belongs
// to Qt.
QAccessibleInterface* Factory(const QString& ClassName, QObject* Object)
{
    auto* Widget = qobject_cast<QWidget*>(Object);
    if (!Widget)
        return nullptr;
    if (ClassName == QLatin1String("TiKnob"))
        return new TRangeWidget<TiKnob>(Widget, QAccessible::Slider);
    if (ClassName == QLatin1String("TiLedBar"))
        return new TRangeWidget<TiLedBar>(Widget, QAccessible::ProgressBar);
    if (ClassName == QLatin1String("TiSevenSegmentAnalog"))
        return new TReadoutWidget(Widget);
    return nullptr;
}

} // namespace

void TWidgetAccessibility::Install()
{
    // A local static is initialised once, so later calls do not register the factory again.
    static const bool Installed = [] {
        QAccessible::installFactory(Factory);
        return true;
    }();
    (void)Installed;
}

void TWidgetAccessibility::AnnounceValue(QWidget* Widget, double Value)
{
    // Spares the event while no assistive technology is listening.
    if (!QAccessible::isActive())
        return;
    QAccessibleValueChangeEvent Announced(Widget, Value);
    QAccessible::updateAccessibility(&Announced);
}
