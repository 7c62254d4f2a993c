#include "outils_bench.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

void attendreQue(const std::function<bool()> &fini)
{
    // Deliveries arrive as events; the timer only keeps the loop from sleeping forever.
    QTimer reveil;
    reveil.start(20);
    while (!fini())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}
