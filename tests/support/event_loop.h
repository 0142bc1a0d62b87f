#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>

namespace tolvane::test {

// Runs the event loop until `done` holds or the time is up; says whether it holds.
template <typename Done>
bool pumpUntil(Done done, int ms = 3000) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

inline void pumpFor(int ms) {
    pumpUntil([] { return false; }, ms);
}

}  // namespace tolvane::test
