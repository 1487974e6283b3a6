#pragma once

#include <QImage>

namespace korlan::pictures {

// Turns an RGB picture into an 8-bit palette picture of at most 256 colours. Every grey of the
// picture with an even level (and white) keeps its exact value, so plain grey areas stay exact;
// the other colours share the rest of the palette by median cut and map to the nearest entry.
QImage ReduceToPalette(const QImage& picture);

} // namespace korlan::pictures
