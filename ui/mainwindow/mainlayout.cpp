/*
 * Builds the strategy window from fixed twip rectangles. MainSettings gives the form's caption and
 * inner geometry. CreateMainControls adds the check box, the three sliders and the two buttons one
 * by one, then one label for each row of the Labels table, and stores each pointer in MainControls
 * through the member pointer in that row. ChartTitleFont turns the title label's font spec into a
 * QFont.
 */
#include "mainlayout.h"

#include "button.h"
#include "checkbox.h"
#include "classiclook.h"
#include "formwindow.h"
#include "label.h"
#include "slider.h"

#include <array>
#include <optional>

namespace korlan {

using toolkit::Alignment;
using toolkit::FontSpec;
using toolkit::Label;
using toolkit::TwipRect;

namespace {

// An unset colour or font leaves the label's own, while the alignment, transparency and auto-size
// are always applied, so the defaults here are real settings.
struct LabelStyle {
    std::optional<QColor> textColour{};
    Alignment alignment = Alignment::Left;
    bool transparent = false;
    bool autoSize = false;
    std::optional<FontSpec> font{};
};

struct LabelDefinition {
    // A pointer to the MainControls member that receives the created label, so a single loop can
    // fill 28 differently named fields.
    Label* MainControls::*control = nullptr;
    const char* name = nullptr;
    TwipRect place;
    const char* caption = nullptr;
    LabelStyle style;
};

const LabelStyle Plain{};
const LabelStyle Centred{.alignment = Alignment::Centre};
// Transparent, so whatever is drawn behind the on/off captions stays visible.
const LabelStyle OverPhase{.alignment = Alignment::Centre, .transparent = true};
// Auto-sized, so the label fits its short scale caption rather than keeping the rectangle's width.
const LabelStyle SpeedScale{.textColour = QColor(0, 128, 128), .autoSize = true};
// The only style with a font, which ChartTitleFont relies on when it dereferences the font.
const LabelStyle Title{
    .alignment = Alignment::Centre,
    .font = FontSpec{.face = "Tahoma", .points = 20.4, .bold = true, .italic = true}};

// Sets only the text colour; the label stays left-aligned and opaque, with no auto-size and its
// own font.
LabelStyle Coloured(QColor colour) {
    return {.textColour = colour};
}

// In the order of the window's definition, which is also the stacking order.
const std::array<LabelDefinition, 28> Labels{{
    {&MainControls::Label18, "Label18", {6000, 5040, 615, 375}, "0", Centred},
    {&MainControls::Label15, "Label15", {6000, 4800, 735, 255}, "total Kms:", Plain},
    {&MainControls::Label18time, "Label18time", {3600, 5040, 975, 375}, "0", Centred},
    {&MainControls::Label18fuel, "Label18fuel", {2520, 5040, 1095, 375}, "0", Centred},
    {&MainControls::Label17, "Label17", {3600, 4800, 975, 255}, "motor time:", Plain},
    {&MainControls::Label16, "Label16", {2760, 4800, 495, 255}, "Fuel:", Plain},
    {&MainControls::lblASpeed, "lblASpeed", {4680, 5040, 1215, 375}, "0", Centred},
    {&MainControls::Label14, "Label14", {4680, 4800, 1335, 255}, "Average Speed", Plain},
    {&MainControls::Label13,
     "Label13",
     {480, 120, 8055, 495},
     "Simulation of the Circuit Varennel",
     Title},
    {&MainControls::Label12, "Label12", {120, 1080, 180, 195}, "30", SpeedScale},
    {&MainControls::Label11, "Label11", {120, 2040, 135, 195}, " 0", SpeedScale},
    {&MainControls::Label10, "Label10", {120, 720, 495, 195}, "v [m/s]", SpeedScale},
    {&MainControls::Label9, "Label9", {120, 1440, 180, 195}, "20", SpeedScale},
    {&MainControls::Label8, "Label8", {120, 1680, 180, 195}, "10", SpeedScale},
    {&MainControls::Label7,
     "Label7",
     {6840, 2520, 1215, 495},
     "speed of the vehicle",
     Coloured(QColor(0, 128, 128))},
    {&MainControls::Label5,
     "Label5",
     {6840, 1800, 1215, 735},
     "differentiation = gradient of the road",
     Coloured(QColor(192, 0, 0))},
    {&MainControls::Label4, "Label4", {6840, 1320, 1215, 495}, "height of the road", Plain},
    {&MainControls::Label6, "Label6", {6840, 960, 1215, 255}, "state of engine", Plain},
    {&MainControls::lblDeactivation2km,
     "lblDeactivation2km",
     {240, 4440, 6375, 255},
     "Label6",
     Centred},
    {&MainControls::lblActivation2km,
     "lblActivation2km",
     {240, 3960, 6375, 255},
     "Label6",
     Centred},
    {&MainControls::lblDeactivation1km,
     "lblDeactivation1km",
     {240, 3480, 6375, 255},
     "Label6",
     Centred},
    {&MainControls::lbloff2, "lbloff2", {1920, 960, 1215, 495}, "off", OverPhase},
    {&MainControls::lbloff1, "lbloff1", {3360, 960, 1215, 495}, "off", OverPhase},
    {&MainControls::lblOn2, "lblOn2", {3600, 960, 1215, 495}, "on", OverPhase},
    {&MainControls::lblOn1, "lblOn1", {840, 960, 1095, 615}, "on", OverPhase},
    {&MainControls::Label3,
     "Label3",
     {6840, 4200, 1575, 495},
     "Second deactivation of the engine",
     Coloured(QColor(0, 0, 192))},
    {&MainControls::Label2,
     "Label2",
     {6840, 3720, 1335, 495},
     "Second activation of the engine",
     Coloured(QColor(192, 0, 192))},
    {&MainControls::Label1,
     "Label1",
     {6840, 3240, 1215, 495},
     "First deactivation of the engine",
     Coloured(QColor(0, 128, 0))},
}};

// Returns the same pointer, so the control can be added and named in one expression.
template <typename Control> Control* Named(Control* control, const char* name) {
    control->setObjectName(QLatin1String(name));
    return control;
}

} // namespace

toolkit::FormSettings MainSettings() {
    toolkit::FormSettings settings;
    settings.caption = QStringLiteral("KORLAN");
    settings.innerPosition = QPointF(48, 432);
    settings.innerSize = QSizeF(8400, 5436);
    return settings;
}

QFont ChartTitleFont() {
    // Dereferenced without a check because Title always holds a font.
    return toolkit::ClassicFont(*Title.font);
}

MainControls CreateMainControls(toolkit::FormWindow& window) {
    using toolkit::Button;
    using toolkit::CheckBox;
    using toolkit::Slider;

    MainControls c;
    c.chkFirstLap =
        Named(window.add<CheckBox>(TwipRect{6840, 4800, 1215, 495}, QStringLiteral("First Lap")),
              "chkFirstLap");
    c.hscrDeactivation2 =
        Named(window.add<Slider>(TwipRect{240, 4200, 6375, 255}), "hscrDeactivation2");
    c.hscrActivation2 =
        Named(window.add<Slider>(TwipRect{240, 3720, 6375, 255}), "hscrActivation2");
    c.hscrDeactivation1 =
        Named(window.add<Slider>(TwipRect{240, 3240, 6375, 255}), "hscrDeactivation1");
    c.cmdSimulate =
        Named(window.add<Button>(TwipRect{1440, 4800, 1095, 375}, QStringLiteral("&Simulate...")),
              "cmdSimulate");
    c.cmdExit = Named(window.add<Button>(TwipRect{240, 4800, 1095, 375}, QStringLiteral("E&xit")),
                      "cmdExit");

    // Labels are created after the check box, sliders and buttons, and in table order.
    for (const LabelDefinition& definition : Labels) {
        Label* label = Named(window.add<Label>(definition.place, QLatin1String(definition.caption)),
                             definition.name);
        const LabelStyle& style = definition.style;
        // The colour is set only when the style has one; otherwise the label keeps its default
        // colour.
        if (style.textColour) {
            label->setTextColour(*style.textColour);
        }
        if (style.font) {
            label->setCaptionFont(toolkit::ClassicFont(*style.font));
        }
        label->setAlignment(style.alignment);
        label->setTransparent(style.transparent);
        label->setAutoSize(style.autoSize);
        // Stores the label in the member the row names; every member is filled only if each row
        // names a different one.
        c.*definition.control = label;
    }

    // Sets cmdExit as the window's cancel button.
    window.setCancelButton(c.cmdExit);
    // Only the six controls the user acts on are listed; the labels have no place in the order.
    window.setFocusOrder({c.cmdExit, c.cmdSimulate, c.hscrDeactivation1, c.hscrActivation2,
                          c.hscrDeactivation2, c.chkFirstLap});
    return c;
}

} // namespace korlan
