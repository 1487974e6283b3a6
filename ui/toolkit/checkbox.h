#pragma once

#include "twips.h"
#include "zoom.h"

#include <QCheckBox>

namespace korlan::toolkit {

// A check box whose value is 1 when ticked and 0 when not.
class CheckBox : public QCheckBox, public Zoomable {
    Q_OBJECT
public:
    CheckBox(QWidget* parent, TwipRect place, const QString& caption);

    [[nodiscard]] int value() const { return isChecked() ? 1 : 0; }
    void setValue(int value) { setChecked(value == 1); }

    void setZoom(double zoom) override;

private:
    TwipRect place_;
};

} // namespace korlan::toolkit
