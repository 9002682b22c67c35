// A bare window of the main window's size and place, reporting its first paint
// the way the game does: the yardstick for the game's start-up and memory.
#include <QApplication>
#include <QWidget>

#include <cstdio>
#include <ctime>

namespace {
class FirstPaintReport : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            timespec now{};
            clock_gettime(CLOCK_MONOTONIC, &now);
            std::printf("first-paint %lld\n", now.tv_sec * 1000000000LL + now.tv_nsec);
            std::fflush(stdout);
            watched->removeEventFilter(this);
        }
        return false;
    }
};
} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.setGeometry(152, 201, 344, 176);
    window.installEventFilter(new FirstPaintReport(&window));
    window.show();
    return app.exec();
}
