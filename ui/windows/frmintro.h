#pragma once

#include "form.h"

#include <optional>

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

    // The text names the lap length of the circuit in use: the default circuit's 3289 m
    // unless another circuit's whole metres are given.
    static QString IntroductionText(std::optional<int> roundMetres = std::nullopt);
    void setRoundMetres(std::optional<int> metres) { roundMetres_ = metres; }

protected:
    void createControls(toolkit::FormWindow& window) override;
    void controlsDestroyed() override { controls_ = {}; }

private:
    Controls controls_;
    std::optional<int> roundMetres_;
};

} // namespace korlan
