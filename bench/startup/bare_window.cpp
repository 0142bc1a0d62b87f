#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <cstdio>

// What start-up is measured against: Qt's own cost of a window that shows a
// line of text, as every real window does, as large as the program's
// (tolvane_bare_window [WIDTHxHEIGHT]; the program's plain window unless given).
int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    int width = 849;
    int height = 698;
    if (argc > 1 && std::sscanf(argv[1], "%dx%d", &width, &height) != 2) return 2;
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Bare"));
    window.setCentralWidget(new QLabel(QStringLiteral("A bare Qt window"), &window));
    window.resize(width, height);
    window.show();
    return QApplication::exec();
}
