// Writes a picture of a whole X display to a PNG file: quadrel_screen_grab <file.png>
// (DISPLAY names the display). For the README's pictures and ./run.
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QTextStream>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "xcb");
    QGuiApplication application(argc, argv);
    if (argc != 2) {
        QTextStream(stderr) << "usage: quadrel_screen_grab <file.png>\n";
        return 2;
    }
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return 1;
    const QRect desktop = screen->virtualGeometry();
    const QPixmap picture =
        screen->grabWindow(0, desktop.x(), desktop.y(), desktop.width(), desktop.height());
    return picture.save(QString::fromLocal8Bit(argv[1]), "PNG") ? 0 : 1;
}
