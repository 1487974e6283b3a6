#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace korlan::toolkit {

// A file name's bytes as text and back without losing a byte: UTF-8 is read as such, and each
// byte that is no part of UTF-8 becomes one of the code units U+DC80 to U+DCFF (which UTF-8 text
// never holds) and turns back into that byte. So a name given on the command line is written as
// given, as the system passed it.
QString FileNameText(QByteArrayView bytes);
QByteArray FileNameBytes(const QString& text);

} // namespace korlan::toolkit
