#pragma once

#include <QString>
#include <QStringList>

namespace korlan {

// The circuit files opened last and the folder of the file dialog, kept in the user's settings
// (QSettings with the application's organisation and name).
inline constexpr int RecentCircuitCount = 5;

// The most recent first, at most RecentCircuitCount.
QStringList RecentCircuits();
// Puts `path` (made absolute) first, dropping an older entry of the same file and the oldest
// beyond the count.
void RememberRecentCircuit(const QString& path);
void ForgetRecentCircuit(const QString& path);

// Where the circuit file dialog opens: the folder of the last file chosen in it, or empty.
QString LastCircuitFolder();
void RememberCircuitFolder(const QString& folder);

} // namespace korlan
