/*
 * Builds the introduction form from fixed settings. When its window creates the controls, it adds
 * a button, three transparent captions and a picture covering the form. The descriptive caption
 * comes from IntroductionText, which splices a lap length into a fixed description. The control
 * pointers reach controls_ only once all of them exist, and controlsDestroyed empties them again.
 */
#include "frmintro.h"

#include "button.h"
#include "classiclook.h"
#include "imagebox.h"
#include "label.h"

#include <QPixmap>

namespace korlan {

using toolkit::Button;
using toolkit::FontSpec;
using toolkit::ImageBox;
using toolkit::Label;
using toolkit::TwipRect;

namespace {

toolkit::FormSettings Settings() {
    toolkit::FormSettings settings;
    settings.caption = QStringLiteral("Introduction");
    // In twips: about 622 by 391 logical pixels at a zoom of 1.
    settings.innerSize = QSizeF(9336, 5868); // centred on the screen
    return settings;
}

const QString Credit = QStringLiteral(
    "This program was made by project group 7: Jonas Albrecht (Germany), Camille Fournier "
    "(France) and Mikkel Lindgaard (Denmark).");

const QString Aim = QStringLiteral(
    "The program contains a simulation of the route and a calculation-program, to calculate the "
    "cars fuel-consumption. The fuel-consumption is depending on the roads gradient, the mass of "
    "the car, the friction between the wheels and the road and also the friction between car and "
    "air.  The car should be able to drive as far as possible, therefore the engine is turned of "
    "when the car drives down-hill. This means that the engine only should be runing when the car "
    "is driving up-hill, which will save fuel. The meaning is that the engine only should be "
    "ignited for a few moments at every round (a round=3289 m). The race is  6 laps whitch each "
    "are 3289 meters long, and the one who has consumed the minimum amaount of fuel is the winner "
    "of the race.");

} // namespace

FrmIntro::FrmIntro() : Form(Settings()) {}

// Both phrases are found by literal match, so they must stay word for word as in Aim. For example,
// 4012 turns "round=3289 m" into "round=4012 m" and "each are 3289 meters" into "each are 4012
// meters". Without a value the text keeps 3289.
QString FrmIntro::IntroductionText(std::optional<int> roundMetres) {
    QString aim = Aim;
    if (roundMetres) {
        const QString metres = QString::number(*roundMetres);
        aim.replace(QLatin1String("round=3289 m"),
                    QStringLiteral("round=") + metres + QStringLiteral(" m"));
        aim.replace(QLatin1String("each are 3289 meters"),
                    QStringLiteral("each are ") + metres + QStringLiteral(" meters"));
    }
    // One caption string: the credit, 17 blanks, the description, and 18 trailing blanks.
    return Credit + QString(17, QLatin1Char(' ')) + aim + QString(18, QLatin1Char(' '));
}

void FrmIntro::createControls(toolkit::FormWindow& window) {
    Controls c;
    // Pointers are gathered in a local Controls and stored only at the end, so controls_ never
    // holds a partly built set.
    c.cmdGO = window.add<Button>(TwipRect{4560, 5040, 1095, 495}, QStringLiteral("&Go"));

    c.Label2 = window.add<Label>(TwipRect{480, 120, 3255, 975}, QStringLiteral("Introduction."));
    c.Label2->setTextColour(QColor(0, 0, 255));
    c.Label2->setCaptionFont(
        toolkit::ClassicFont(FontSpec{.face = QStringLiteral("Times New Roman"),
                                      .points = 27.6,
                                      .bold = true,
                                      .italic = true,
                                      .underline = true}));
    c.Label2->setTransparent(true);

    c.Label1 = window.add<Label>(TwipRect{1920, 4320, 6135, 615},
                                 QStringLiteral("To try the program press the \"Go\" button!!!"));
    c.Label1->setTextColour(QColor(255, 0, 0));
    c.Label1->setCaptionFont(toolkit::ClassicFont(FontSpec{.face = QStringLiteral("MS Sans Serif"),
                                                           .points = 13.8,
                                                           .bold = true,
                                                           .italic = true,
                                                           .underline = true}));
    c.Label1->setTransparent(true);

    c.tekst = window.add<Label>(TwipRect{240, 1080, 8655, 3375}, IntroductionText(roundMetres_));
    c.tekst->setTextColour(QColor(255, 255, 0));
    c.tekst->setCaptionFont(toolkit::ClassicFont(
        FontSpec{.face = QStringLiteral("Times New Roman"), .points = 12.0, .bold = true}));
    c.tekst->setTransparent(true);

    // Covers 9300 x 5865 twips, almost the whole 9336 x 5868 inner area.
    c.Image1 = window.add<ImageBox>(TwipRect{0, 0, 9300, 5865}, true);
    c.Image1->setPicture(QPixmap(QStringLiteral(":/pictures/car.png")));

    // Object names match the field names.
    c.cmdGO->setObjectName(QStringLiteral("cmdGO"));
    c.Label2->setObjectName(QStringLiteral("Label2"));
    c.Label1->setObjectName(QStringLiteral("Label1"));
    c.tekst->setObjectName(QStringLiteral("tekst"));
    c.Image1->setObjectName(QStringLiteral("Image1"));
    // The Go button is the only control in the focus order.
    window.setFocusOrder({c.cmdGO});
    // Clicking Go unloads the form.
    connect(c.cmdGO, &Button::clicked, this, &FrmIntro::unload);
    controls_ = c;
}

} // namespace korlan
