#pragma once

#include <QObject>
#include <QTimer>

namespace korlan::toolkit {

// A periodic timer of a form: tick() comes every interval while it is enabled.
class Timer : public QObject {
    Q_OBJECT
public:
    Timer(QObject* parent, int intervalMs, bool enabled);

    [[nodiscard]] int interval() const { return timer_.interval(); }
    void setInterval(int intervalMs);
    [[nodiscard]] bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled);

    // One tick now, as the timer would deliver it; nothing while the timer is disabled.
    // Returns whether it ticked.
    bool fire();

signals:
    void tick();

private:
    QTimer timer_;
    bool enabled_ = false;
};

} // namespace korlan::toolkit
