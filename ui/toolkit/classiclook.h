#pragma once

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QString>

namespace korlan::toolkit {

// The classic standard colour scheme, the same on every machine.
QColor FaceColour();       // window face: RGB(192, 192, 192)
QColor ButtonTextColour(); // default text and pen colour: black
QColor Light3DColour();    // 3-D light: RGB(224, 224, 224)
QPalette ClassicPalette();

// A font as the layouts name it: face, size in points (one decimal), bold, italic, underline.
struct FontSpec {
    QString face = QStringLiteral("MS Sans Serif");
    double points = 8.0;
    bool bold = false;
    bool italic = false;
    bool underline = false;
};

// The installed family that stands in for a classic face name.
QString FamilyFor(const QString& face);

// Fonts are sized in whole logical pixels, points x 96 / 72 rounded, so a layout looks the same
// whatever the screen's DPI.
int ClassicPixelSize(double points);
QFont ClassicFont(const FontSpec& spec);
QFont DefaultFont();

// Style, palette and default font for every window of the application, message boxes included.
void ApplyClassicLook(); // once the QApplication exists

} // namespace korlan::toolkit
