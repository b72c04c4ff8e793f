// A small Qt window for the compositor tests: a known app id and title, and
// every size the compositor gives it printed on standard output as
// "size W H", so that a test sees what the client itself received. With
// --grow, it takes every size it is given, then makes itself that many
// pixels wider (a client that resizes itself right after it was placed).
//
//   quadrel_compositor_test_window --app-id ID --title TITLE [--min WxH] [--increment WxH]
//                                  [--grow PIXELS]
#include <QGuiApplication>
#include <QPainter>
#include <QRasterWindow>
#include <QResizeEvent>
#include <QStringList>
#include <QTimer>

#include <cstdio>

namespace {

class SizeReportingWindow : public QRasterWindow {
public:
    explicit SizeReportingWindow(int grow)
        : m_grow(grow) {}

protected:
    void resizeEvent(QResizeEvent* event) override {
        std::printf("size %d %d\n", event->size().width(), event->size().height());
        std::fflush(stdout);
        // A size it did not choose is drawn first, then left for its own.
        if (m_grow > 0 && event->size() != m_chosen) {
            m_chosen = event->size() + QSize(m_grow, 0);
            QTimer::singleShot(0, this, [this] { resize(m_chosen); });
        }
    }
    void paintEvent(QPaintEvent*) override {
        // Every size is drawn: a surface that commits no buffer gets no frame callbacks.
        QPainter(this).fillRect(QRect(QPoint(), size()), Qt::darkCyan);
    }

private:
    int m_grow = 0;
    QSize m_chosen;
};

} // namespace

int main(int argc, char** argv) {
    QGuiApplication application(argc, argv);
    const QStringList arguments = QGuiApplication::arguments();
    auto value = [&](const QString& key, const QString& fallback) {
        const qsizetype at = arguments.indexOf(key);
        return at >= 0 && at + 1 < arguments.size() ? arguments[at + 1] : fallback;
    };
    // The app id on Wayland; the X class is the application's name.
    QGuiApplication::setDesktopFileName(value(QStringLiteral("--app-id"), QStringLiteral("test")));
    SizeReportingWindow window(value(QStringLiteral("--grow"), QStringLiteral("0")).toInt());
    window.setTitle(value(QStringLiteral("--title"), QStringLiteral("Test")));
    const QStringList minimum = value(QStringLiteral("--min"), {}).split(u'x');
    if (minimum.size() == 2)
        window.setMinimumSize({minimum[0].toInt(), minimum[1].toInt()});
    // Sizes in steps (an X client names them in its size hints).
    const QStringList step = value(QStringLiteral("--increment"), {}).split(u'x');
    if (step.size() == 2)
        window.setSizeIncrement({step[0].toInt(), step[1].toInt()});
    window.resize(400, 300);
    window.show();
    return application.exec();
}
