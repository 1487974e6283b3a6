#pragma once

#include "workrecovery.h"

#include <QString>

#include <functional>

class QWidget;

namespace korlan {

// After a run that ended abnormally: offers the newest work it left in `folder` over `parent`
// in a window titled "Restore Unsaved Plan", with Restore (the default button) and Discard.
// Restore hands the work to `restore`; the work file is removed once restored or discarded.
// Work that cannot be restored is never shown: it is moved into DamagedWorkFolder and one
// message says why and where ("Unsaved Work Not Restored"); work a newer version left is left
// where it is, with a line in that message. True when the work was restored.
bool OfferAbandonedWork(QWidget* parent, const QString& folder,
                        const std::function<bool(const RecoveredWork&)>& restore);

} // namespace korlan
