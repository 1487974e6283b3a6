/*
 * Gathers pointers to the strategy window's controls. CreateMainControls sets every member as it
 * adds each control, and FrmMain::controlsDestroyed resets the whole struct to these null
 * defaults, so a null member means the window's controls do not exist. The toolkit classes are
 * only declared forward, so including this header needs none of theirs.
 */
#pragma once

namespace korlan::toolkit {
class Button;
class CheckBox;
class Label;
class Slider;
} // namespace korlan::toolkit

namespace korlan {

// The controls of the strategy window, named as in its definition; valid while it is loaded.
struct MainControls {
    // FrmMain::presentPlan reads this box's value, and takes box 1 while it is null.
    toolkit::CheckBox* chkFirstLap = nullptr;
    toolkit::Slider* hscrDeactivation2 = nullptr;
    toolkit::Slider* hscrActivation2 = nullptr;
    toolkit::Slider* hscrDeactivation1 = nullptr;
    toolkit::Button* cmdSimulate = nullptr;
    // Also the window's cancel button and first in its focus order.
    toolkit::Button* cmdExit = nullptr;
    toolkit::Label* Label18 = nullptr;
    toolkit::Label* Label15 = nullptr;
    toolkit::Label* Label18time = nullptr;
    toolkit::Label* Label18fuel = nullptr;
    toolkit::Label* Label17 = nullptr;
    toolkit::Label* Label16 = nullptr;
    toolkit::Label* lblASpeed = nullptr;
    toolkit::Label* Label14 = nullptr;
    toolkit::Label* Label13 = nullptr;
    toolkit::Label* Label12 = nullptr;
    toolkit::Label* Label11 = nullptr;
    toolkit::Label* Label10 = nullptr;
    toolkit::Label* Label9 = nullptr;
    toolkit::Label* Label8 = nullptr;
    toolkit::Label* Label7 = nullptr;
    toolkit::Label* Label5 = nullptr;
    toolkit::Label* Label4 = nullptr;
    toolkit::Label* Label6 = nullptr;
    // These three are captioned "Label6" until the window writes a distance into them.
    toolkit::Label* lblDeactivation2km = nullptr;
    toolkit::Label* lblActivation2km = nullptr;
    toolkit::Label* lblDeactivation1km = nullptr;
    toolkit::Label* lbloff2 = nullptr;
    toolkit::Label* lbloff1 = nullptr;
    toolkit::Label* lblOn2 = nullptr;
    toolkit::Label* lblOn1 = nullptr;
    toolkit::Label* Label3 = nullptr;
    toolkit::Label* Label2 = nullptr;
    toolkit::Label* Label1 = nullptr;
};

} // namespace korlan
