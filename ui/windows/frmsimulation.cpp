/*
 * Builds the replay form and drives its animation. createControls places the back button, a 200 ms
 * timer, and either the aerial photo or, for a named circuit, a fitted plan; it also adds the note
 * and the speed labels. loadEvent picks the track view and draws the flat and raised outlines,
 * joined by posts, on the form's surface. Each tick then draws the next traced segment with a
 * thick red pen and updates the speed captions. The surface's current point is shared across these
 * calls: loadEvent leaves it at point 1's plan position, and each tick continues from where the
 * last one stopped.
 */
#include "frmsimulation.h"

#include "button.h"
#include "circuitplan.h"
#include "classiclook.h"
#include "imagebox.h"
#include "label.h"
#include "numbertext.h"
#include "surface.h"
#include "timer.h"
#include "trackpositions.h"
#include "twips.h"

#include <QFont>
#include <QPixmap>

#include <cstdint>

namespace korlan {

using toolkit::Button;
using toolkit::FontSpec;
using toolkit::ImageBox;
using toolkit::Label;
using toolkit::Surface;
using toolkit::Timer;
using toolkit::TwipRect;

namespace {

toolkit::FormSettings Settings() {
    toolkit::FormSettings settings;
    settings.caption = QStringLiteral("Simulation");
    settings.border = toolkit::Border::FixedSingle;
    settings.minButton = false;
    settings.maxButton = false;
    settings.closeBox = true;
    settings.innerPosition = QPointF(4020, 936);
    settings.innerSize = QSizeF(8280, 7704);
    return settings;
}

// One circuit point per tick.
constexpr int TickMs = 200;

// The aerial photograph measures 12 twips a pixel: at its own size it covers 4944 x 2160 twips,
// and its right-hand 384 twips lie beyond the window's edge.
constexpr double AerialTwipsPerPixel = 12.0;

constexpr double AerialWidth = 4944.0;
constexpr double AerialHeight = 2160.0;
constexpr double InnerWidth = 8280.0;
constexpr double AerialLeft = 3720.0;

QPixmap Shown(QPixmap picture) {
    // A ratio of 15 / 12 = 1.25 makes a 412-pixel picture 329.6 logical pixels wide, which is 4944
    // twips at 15 twips a pixel.
    picture.setDevicePixelRatio(toolkit::TwipsPerPixel / AerialTwipsPerPixel);
    return picture;
}

QPixmap AerialPicture() {
    return Shown(QPixmap(QStringLiteral(":/pictures/aerial.png")));
}

// The plan covers the aerial view's box, drawn clear of the part beyond the window's edge.
QPixmap PlanPicture(const ModGlobal& state, const QString& name) {
    // 4944 / 12 by 2160 / 12, that is 412 x 180 pixels, the same size as the aerial photo in its
    // 12-twip pixels.
    const QSize size(static_cast<int>(AerialWidth / AerialTwipsPerPixel),
                     static_cast<int>(AerialHeight / AerialTwipsPerPixel));
    // (3720 + 4944 - 8280) / 12 = 32 pixels of the picture lie past the window's right edge.
    const auto hidden =
        static_cast<int>((AerialLeft + AerialWidth - InnerWidth) / AerialTwipsPerPixel);
    return Shown(CircuitPlanPicture(state, name, size, hidden));
}

QString Signature() {
    return QString(3, QLatin1Char(' ')) + QStringLiteral("Korlan team, December 2026");
}

QFont SpeedFont() {
    return toolkit::ClassicFont(
        FontSpec{.face = QStringLiteral("Tahoma"), .points = 36.0, .italic = true});
}

QFont LoggedSpeedFont() {
    return toolkit::ClassicFont(FontSpec{.face = QStringLiteral("Tahoma"), .points = 14.0});
}

QString SpeedCaption(double metresPerSecond) {
    // Converts m/s to km/h by 3.6, so 12.5 m/s becomes 45, before the number's text is cut to four
    // characters.
    return QString::fromStdString(FirstChars(NumberText(metresPerSecond * 3.6), 4) + " km/h");
}

void MoveTo(Surface& surface, TwipPoint point) {
    surface.setCurrentX(point.x);
    surface.setCurrentY(point.y);
}

void LineTo(Surface& surface, TwipPoint point) {
    surface.lineTo(point.x, point.y);
}

} // namespace

FrmSimulation::FrmSimulation(ModGlobal& state) : Form(Settings()), state_(state) {}

QString FrmSimulation::NoteText() {
    return QString::fromUtf8(u8"Cette simulation du circuit du Castellet, est faite avec des "
                             u8"dénivelés accentués par un facteur 10.  La vue aérienne révèle "
                             u8"les vrais dénivelés.") +
           Signature();
}

QString FrmSimulation::NoteText(const QString& circuitName) {
    return QString::fromUtf8(u8"Cette simulation du circuit %1 est faite avec des dénivelés "
                             u8"accentués par un facteur 10.  Le plan montre le tracé vu "
                             u8"d'en haut.")
               .arg(circuitName) +
           Signature();
}

void FrmSimulation::createControls(toolkit::FormWindow& window) {
    Controls c;
    c.cmdBack = window.add<Button>(TwipRect{7080, 120, 1095, 375}, QStringLiteral("&Back"));
    c.Timer1 = window.add<Timer>(TickMs, true);

    c.Image2 = window.add<ImageBox>(TwipRect{3720, 5400, 4944, 2160}, false);
    // An empty name means the default circuit; loadEvent makes the same test to choose the fixed
    // track view, so both choices agree.
    const bool defaultCircuit = circuitName_.isEmpty();
    c.Image2->setPicture(defaultCircuit ? AerialPicture() : PlanPicture(state_, circuitName_));

    c.Label1 = window.add<Label>(TwipRect{120, 120, 5292, 612},
                                 defaultCircuit ? NoteText() : NoteText(circuitName_));

    c.Image1 = window.add<ImageBox>(TwipRect{1560, 2400, 1755, 1260}, true);
    c.Image1->setPicture(QPixmap(QStringLiteral(":/pictures/flag.png")));

    // Starts at the same corner as lblSpeed2, which is wider and taller and centres its text.
    c.lblSpeed1 = window.add<Label>(TwipRect{120, 5520, 1095, 255}, QStringLiteral("Speed:"));
    c.lblSpeed1->setTransparent(true);

    c.lblSpeed2 = window.add<Label>(TwipRect{120, 5520, 3492, 972}, QStringLiteral("00 km/h"));
    c.lblSpeed2->setAlignment(toolkit::Alignment::Centre);
    c.lblSpeed2->setCaptionFont(SpeedFont());

    c.lblLoggedSpeed = window.add<Label>(TwipRect{120, 6540, 3492, 495}, QString());
    c.lblLoggedSpeed->setAlignment(toolkit::Alignment::Centre);
    c.lblLoggedSpeed->setCaptionFont(LoggedSpeedFont());
    c.lblLoggedSpeed->setTextColour(logged_.colour);
    c.lblLoggedSpeed->setObjectName(QStringLiteral("lblLoggedSpeed"));
    // Visibility is decided here from the replay set before loading; setLoggedReplay itself does
    // not touch the controls.
    c.lblLoggedSpeed->setVisible(!logged_.speeds.empty());

    c.cmdBack->setObjectName(QStringLiteral("cmdBack"));
    c.Timer1->setObjectName(QStringLiteral("Timer1"));
    c.Image2->setObjectName(QStringLiteral("Image2"));
    c.Label1->setObjectName(QStringLiteral("Label1"));
    c.Image1->setObjectName(QStringLiteral("Image1"));
    c.lblSpeed1->setObjectName(QStringLiteral("lblSpeed1"));
    c.lblSpeed2->setObjectName(QStringLiteral("lblSpeed2"));
    // Back is the default button and the only control in the focus order.
    window.setDefaultButton(c.cmdBack);
    window.setFocusOrder({c.cmdBack});
    connect(c.cmdBack, &Button::clicked, this, &FrmSimulation::unload);
    connect(c.Timer1, &Timer::tick, this, &FrmSimulation::Timer1_Timer);
    controls_ = c;
}

// Both outlines and the posts, with the pen as the window starts with it.
void FrmSimulation::loadEvent() {
    const ModGlobal& s = state_;
    Surface& drawing = surface();
    // Reset so that each opening replays from point 1.
    state_.AnimPoint = 0;
    // The default circuit uses the fixed DefaultTrackView; any other circuit is fitted to the
    // drawing by FitTrackView.
    view_ = circuitName_.isEmpty() ? DefaultTrackView : FitTrackView(s);

    MoveTo(drawing, PlanPosition(s, 1, view_));
    // Flat outline, joined point after point from point 1.
    for (int i = 2; i <= PointCount; ++i) {
        LineTo(drawing, PlanPosition(s, i, view_));
    }
    // The raised outline starts afresh at point 1's raised position.
    MoveTo(drawing, RaisedPosition(s, 1, view_));
    for (int i = 2; i <= PointCount; ++i) {
        LineTo(drawing, RaisedPosition(s, i, view_));
    }
    // Posts start at point 2; point 1's post is the first red segment a tick draws.
    for (int i = 2; i <= PointCount; ++i) {
        MoveTo(drawing, PlanPosition(s, i, view_));
        LineTo(drawing, RaisedPosition(s, i, view_));
    }
    // The first tick draws point 1's post from here.
    MoveTo(drawing, PlanPosition(s, 1, view_));
}

void FrmSimulation::Timer1_Timer() {
    ModGlobal& s = state_;
    // Counts from 1 to PointCount; one step past the end stops the replay.
    s.AnimPoint = static_cast<std::int16_t>(s.AnimPoint + 1);
    // Stepping past the last point disables Timer1 without drawing, so the picture keeps its final
    // state until the next load.
    if (s.AnimPoint > PointCount) {
        controls_.Timer1->setEnabled(false);
        return;
    }
    const int k = s.AnimPoint;
    Surface& drawing = surface();
    // loadEvent draws with the surface's starting pen, so the red 3-pixel pen is set here before
    // each traced segment.
    drawing.setPenColour(QColor(255, 0, 0));
    drawing.setPenWidth(3);
    // Continues from the current point, joining the previous traced position (or point 1's plan
    // position) to point k.
    LineTo(drawing, TracedPosition(s, k, view_));
    controls_.lblSpeed2->setCaption(SpeedCaption(s.PointSpeed(k)));
    if (!logged_.speeds.empty()) {
        // Index k - 1 holds point k; at() throws std::out_of_range if the logged list is shorter
        // than PointCount.
        const std::optional<double>& logged = logged_.speeds.at(static_cast<std::size_t>(k - 1));
        // A point with no sample shows "- km/h" after the replay's name.
        controls_.lblLoggedSpeed->setCaption(
            logged_.name + QStringLiteral(": ") +
            (logged ? SpeedCaption(*logged) : QStringLiteral("- km/h")));
    }
}

} // namespace korlan
