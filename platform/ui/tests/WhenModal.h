#pragma once
// Drives a real dialog from a timer while its modal loop runs.
#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>

// Runs action on the first modal widget of type T once it is shown.
template <typename T>
void whenModal(std::function<void(T*)> action)
{
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, action] {
        if (auto* widget = qobject_cast<T*>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            action(widget);
        }
    });
    timer->start();
}
