#pragma once

#include "windowwork.h"

#include <QUndoCommand>

#include <functional>
#include <utility>

namespace korlan {

// One change of the window's work, undone and redone by bringing back the work as it was before
// or after it. Pushed once the change is made, so the first redo has nothing to do.
class WorkStep : public QUndoCommand {
public:
    using Restore = std::function<void(const WindowWork&)>;

    WorkStep(const QString& text, WindowWork before, WindowWork after, Restore restore)
        : QUndoCommand(text), before_(std::move(before)), after_(std::move(after)),
          restore_(std::move(restore)) {}

    void undo() override { restore_(before_); }
    void redo() override {
        if (made_) {
            restore_(after_);
        }
        made_ = true;
    }

private:
    WindowWork before_;
    WindowWork after_;
    Restore restore_;
    bool made_ = false;
};

} // namespace korlan
