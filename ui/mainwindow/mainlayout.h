#pragma once

#include "formsettings.h"
#include "maincontrols.h"

#include <QFont>

namespace korlan::toolkit {
class FormWindow;
}

namespace korlan {

// The strategy window as defined: caption, place and size of its inner area.
toolkit::FormSettings MainSettings();

// The chart title's font as defined (Label13).
QFont ChartTitleFont();

// Creates every control of the strategy window in its stacking order (the first in front), with
// its place, caption, colours and font, the focus order and the cancel button.
MainControls CreateMainControls(toolkit::FormWindow& window);

} // namespace korlan
