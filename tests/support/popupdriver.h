// Runs `drive` on the next pop-up menu once it is on screen; while it lives,
// it also dismisses a pop-up left open for seconds, so a failing test never
// hangs. Keep it alive across the call that pops the menu up.
#pragma once

#include <QApplication>
#include <QMenu>
#include <QTimer>
#include <functional>

class PopupDriver {
public:
    explicit PopupDriver(std::function<void(QMenu*)> drive) : drive_(std::move(drive))
    {
        QObject::connect(&poll_, &QTimer::timeout, [this] {
            if (auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget()); popup && popup->isVisible()) {
                poll_.stop();
                shown = true;
                drive_(popup);
            }
        });
        QObject::connect(&safety_, &QTimer::timeout, [] {
            while (QWidget* w = QApplication::activePopupWidget())
                w->close();
        });
        poll_.start(5);
        safety_.setSingleShot(true);
        safety_.start(5000);
    }
    PopupDriver(const PopupDriver&) = delete;
    PopupDriver& operator=(const PopupDriver&) = delete;

    bool shown = false;   // the pop-up came and was driven

private:
    std::function<void(QMenu*)> drive_;
    QTimer poll_;
    QTimer safety_;
};
