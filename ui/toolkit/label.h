#pragma once

#include "twips.h"
#include "zoom.h"

#include <QColor>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <optional>

namespace korlan::toolkit {

enum class Alignment { Left, Centre };

// A caption on a form. The text wraps at blanks within the label's width; an opaque label fills
// its area with the back colour, a transparent one lets the drawing and controls behind it show.
// An auto-size label fits its width and height to its caption on one line.
class Label : public QWidget, public Zoomable {
    Q_OBJECT
public:
    Label(QWidget* parent, TwipRect place, QString caption);

    [[nodiscard]] QString caption() const { return caption_; }
    void setCaption(const QString& caption);

    [[nodiscard]] QColor textColour() const { return textColour_; }
    void setTextColour(QColor colour);
    [[nodiscard]] QColor backColour() const { return backColour_; }
    void setBackColour(QColor colour);
    [[nodiscard]] Alignment alignment() const { return alignment_; }
    void setAlignment(Alignment alignment);
    [[nodiscard]] bool isTransparent() const { return transparent_; }
    void setTransparent(bool transparent);
    [[nodiscard]] bool autoSize() const { return autoSize_; }
    void setAutoSize(bool on);
    // The font as at a zoom of 1; the label draws it at its zoom.
    void setCaptionFont(const QFont& font);
    void setZoom(double zoom) override;

    // Place in twips, exactly as last set.
    [[nodiscard]] TwipRect place() const { return place_; }
    void setLeft(float twips);
    void setWidth(float twips);

    // The caption as it is drawn, one entry per line.
    [[nodiscard]] QStringList lines() const { return lines_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void relayout();

    QString caption_;
    TwipRect place_;
    QColor textColour_;
    QColor backColour_;
    Alignment alignment_ = Alignment::Left;
    bool transparent_ = false;
    bool autoSize_ = false;
    QStringList lines_;
    std::optional<QFont> captionFont_;
    double zoom_ = 1.0;
};

} // namespace korlan::toolkit
