#pragma once

#include "form.h"

namespace korlan::toolkit {
class Button;
class ImageBox;
class Label;
} // namespace korlan::toolkit

namespace korlan {

// The introduction: a picture of the car, a title, what the program is for, and "&Go", which
// closes it. The main window shows it modally before anything else.
class FrmIntro : public toolkit::Form {
    Q_OBJECT
public:
    FrmIntro();

    // The controls, while loaded.
    struct Controls {
        toolkit::Button* cmdGO = nullptr;
        toolkit::Label* Label2 = nullptr;
        toolkit::Label* Label1 = nullptr;
        toolkit::Label* tekst = nullptr;
        toolkit::ImageBox* Image1 = nullptr;
    };
    [[nodiscard]] const Controls& controls() const { return controls_; }

    static QString IntroductionText();

protected:
    void createControls(toolkit::FormWindow& window) override;
    void controlsDestroyed() override { controls_ = {}; }

private:
    Controls controls_;
};

} // namespace korlan
