#pragma once

#include "expected.h"

#include <ostream>

class QWidget;

namespace korlan {

// Says why start-up was abandoned: "korlan: <message>" as one line on `err`, for whoever
// started the program from a shell or a script, and the message in a box for the user.
void ReportStartupFailure(const Error& error, std::ostream& err, QWidget* parent = nullptr);

} // namespace korlan
