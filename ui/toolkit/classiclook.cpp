/*
 * Defines the fixed classic colours and the font mapping, and installs them for the whole
 * application. ClassicPalette is built from the three colour functions. ClassicFont maps a face
 * name through FamilyFor and sizes it with ClassicPixelSize. ApplyClassicLook sets the style, then
 * this palette and DefaultFont, so it needs a QApplication to exist already.
 */
#include "classiclook.h"

#include <QApplication>
#include <QStyle>
#include <QStyleFactory>

#include <cmath>

namespace korlan::toolkit {

QColor FaceColour() {
    return {192, 192, 192};
}
QColor ButtonTextColour() {
    return {0, 0, 0};
}
QColor Light3DColour() {
    return {224, 224, 224};
}

QPalette ClassicPalette() {
    const QColor white(255, 255, 255);
    const QColor shadow(128, 128, 128);
    // The arguments are, in order: window text, button, light, dark, mid, text, bright text, base
    // and window; the roles the constructor does not take are set below.
    QPalette palette(ButtonTextColour(), FaceColour(), white, shadow, shadow, ButtonTextColour(),
                     white, white, FaceColour());
    palette.setColor(QPalette::Midlight, Light3DColour());
    palette.setColor(QPalette::Shadow, ButtonTextColour());
    palette.setColor(QPalette::ButtonText, ButtonTextColour());
    palette.setColor(QPalette::Highlight, QColor(0, 0, 128));
    palette.setColor(QPalette::HighlightedText, white);
    palette.setColor(QPalette::ToolTipBase, QColor(255, 255, 225));
    palette.setColor(QPalette::ToolTipText, ButtonTextColour());
    // Every disabled text role shows in the mid grey instead of black.
    palette.setColor(QPalette::Disabled, QPalette::WindowText, shadow);
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, shadow);
    palette.setColor(QPalette::Disabled, QPalette::Text, shadow);
    return palette;
}

namespace {

// Shared by FamilyFor and ClassicFont, so the substitute family and the semi-condensed stretch
// apply to exactly the same names.
bool IsTahoma(const QString& face) {
    return face.compare(QLatin1String("Tahoma"), Qt::CaseInsensitive) == 0;
}

} // namespace

QString FamilyFor(const QString& face) {
    if (IsTahoma(face)) {
        return QStringLiteral("DejaVu Sans");
    }
    if (face.compare(QLatin1String("Times New Roman"), Qt::CaseInsensitive) == 0) {
        return QStringLiteral("Liberation Serif");
    }
    if (face.compare(QLatin1String("MS Sans Serif"), Qt::CaseInsensitive) == 0) {
        return QStringLiteral("Liberation Sans Narrow");
    }
    return face;
}

int ClassicPixelSize(double points) {
    // Example: the default 8 points gives 8 × 96 / 72 ≈ 10.67, which rounds to 11 pixels; 10
    // points gives 13.33, which rounds to 13.
    return static_cast<int>(std::lround(points * 96.0 / 72.0));
}

QFont ClassicFont(const FontSpec& spec) {
    QFont font(FamilyFor(spec.face));
    font.setPixelSize(ClassicPixelSize(spec.points));
    font.setBold(spec.bold);
    font.setItalic(spec.italic);
    font.setUnderline(spec.underline);
    if (IsTahoma(spec.face)) {
        // Tahoma's stand-in runs wider; its semi-condensed cut has Tahoma's widths.
        font.setStretch(QFont::SemiCondensed);
    }
    return font;
}

QFont DefaultFont() {
    // FontSpec's defaults are MS Sans Serif at 8 points, plain, so this becomes Liberation Sans
    // Narrow at 11 pixels.
    return ClassicFont(FontSpec{});
}

void ApplyClassicLook() {
    // The plain bevelled look of the classic scheme; Fusion where that style is missing.
    QStyle* style = QStyleFactory::create(QStringLiteral("Windows"));
    if (style == nullptr) {
        style = QStyleFactory::create(QStringLiteral("Fusion"));
    }
    if (style != nullptr) {
        QApplication::setStyle(style); // the application takes ownership
    }
    // The palette and font are applied even when neither style could be created.
    QApplication::setPalette(ClassicPalette());
    QApplication::setFont(DefaultFont());
}

} // namespace korlan::toolkit
