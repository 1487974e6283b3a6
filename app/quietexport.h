#pragma once

namespace korlan {

// A headless export needs no runtime folder, so Qt's note that XDG_RUNTIME_DIR is not set (as in
// cron jobs and containers) is dropped; every other message still reaches stderr.
void DropRuntimeFolderNote();

} // namespace korlan
