// The desktop check of the real program: under a virtual X display (black background), starts talvenor on
// the sample, waits until its main window shows, takes a picture of the screen and checks it: a window of
// at least the main window's design size, whose folder panel on the left holds the tree's lines of text
// (the root and its folders). The picture is saved when a folder is named for it.
//
//   startup_shot <talvenor> <base path of the sample> <least tree lines> [picture folder]
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QThread>

#include <cstdio>

namespace {
bool IsBackground(QRgb c) { return qRed(c) < 8 && qGreen(c) < 8 && qBlue(c) < 8; }
// Anything but the tree's white background: text, icons and the selected row's highlight.
bool IsInk(QRgb c) { return qRed(c) < 200 || qGreen(c) < 200 || qBlue(c) < 200; }

// The bounding box of everything drawn on the black screen.
QRect DrawnArea(const QImage& img) {
    int left = img.width(), top = img.height(), right = -1, bottom = -1;
    for (int y = 0; y < img.height(); y += 2)
        for (int x = 0; x < img.width(); x += 2)
            if (!IsBackground(img.pixel(x, y))) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

// Lines of the tree in a rectangle of the white tree view: runs of pixel rows that hold ink.
int TextLines(const QImage& img, const QRect& r) {
    int lines = 0;
    bool inLine = false;
    for (int y = r.top(); y <= r.bottom(); ++y) {
        int dark = 0;
        for (int x = r.left(); x <= r.right(); ++x) dark += IsInk(img.pixel(x, y));
        bool text = dark >= 2;
        if (text && !inLine) ++lines;
        inLine = text;
    }
    return lines;
}

int Fail(const char* what) {
    std::printf("startup_shot: %s\n0 passed, 1 failed\n", what);
    return 1;
}
}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 4) return Fail("usage: startup_shot <talvenor> <sample base path> <least tree lines> [picture folder]");
    const int leastLines = std::atoi(argv[3]);
    QProcess program;
    program.start(QString::fromLocal8Bit(argv[1]), {QString::fromLocal8Bit(argv[2])});
    if (!program.waitForStarted(10000)) return Fail("the program does not start");

    // The splash comes first and is smaller than the main window; wait for a window of the main size that
    // stays the same for two pictures.
    QElapsedTimer clock;
    clock.start();
    QImage shot;
    QRect window, last;
    while (clock.elapsed() < 30000) {
        QThread::msleep(300);
        QApplication::processEvents();
        if (program.state() != QProcess::Running) return Fail("the program ended before its window showed");
        shot = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
        QRect drawn = DrawnArea(shot);
        if (drawn.width() >= 780 && drawn.height() >= 540 && drawn == last) {
            window = drawn;
            break;
        }
        last = drawn;
    }
    if (argc > 4) shot.save(QDir(QString::fromLocal8Bit(argv[4])).filePath(QStringLiteral("talvenor-main.png")));
    program.kill();
    program.waitForFinished(5000);
    if (window.isNull()) return Fail("no main window showed");

    // The folder panel: the left 220 pixels below the menu and tool bars, above the status bar.
    QRect panel(window.left() + 8, window.top() + 64, 190, window.height() - 110);
    int lines = TextLines(shot, panel);
    std::printf("startup_shot: main window %dx%d at %d,%d; %d lines of text in the folder panel\n", window.width(),
                window.height(), window.left(), window.top(), lines);
    if (lines < leastLines) return Fail("the folder panel shows too few lines of the tree");
    std::printf("1 passed, 0 failed\n");
    return 0;
}
