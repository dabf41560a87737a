#include "platform/wheelrule.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>

namespace {

// A box the wheel turns: a user scrolling a window past it changed its value without seeing it.
bool TurnsWithTheWheel(const QObject* object)
{
    return qobject_cast<const QAbstractSpinBox*>(object) || qobject_cast<const QComboBox*>(object);
}

class WheelRule : public QObject
{
public:
    static constexpr const char* Name = "vemoWheelRule";
    explicit WheelRule(QObject* parent) : QObject(parent) { setObjectName(QLatin1String(Name)); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Polish) {
            // Qt gives such boxes the focus on the wheel itself, before any filter sees it.
            if (TurnsWithTheWheel(watched)) {
                auto* box = static_cast<QWidget*>(watched);
                if (box->focusPolicy() == Qt::WheelFocus)
                    box->setFocusPolicy(Qt::StrongFocus);
            }
            return false;
        }
        if (event->type() != QEvent::Wheel || !TurnsWithTheWheel(watched) || static_cast<QWidget*>(watched)->hasFocus())
            return false;
        // Refused, not taken: the application offers the wheel to the box's parents in turn.
        event->ignore();
        return true;
    }
};

} // namespace

void InstallWheelRule()
{
    QCoreApplication* application = QCoreApplication::instance();
    if (!application || application->findChild<QObject*>(QLatin1String(WheelRule::Name), Qt::FindDirectChildrenOnly))
        return;
    application->installEventFilter(new WheelRule(application));
}
