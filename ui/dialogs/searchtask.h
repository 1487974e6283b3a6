#pragma once

#include "backgroundtask.h"
#include "searchcontrol.h"

namespace korlan {

// The search control of a background run: the run's cancel flag, and the search's progress
// reported as the part of the run from `from` to `to`, for runs made of several searches.
inline SearchControl ControlOf(const toolkit::TaskControl& task, double from = 0.0,
                               double to = 1.0) {
    SearchControl control;
    control.cancel = &task.cancelFlag();
    control.progress = [&task, from, to](double done) { task.progress(from + done * (to - from)); };
    return control;
}

} // namespace korlan
