#include <QApplication>
#include <QLabel>
#include <QMainWindow>

// What start-up is measured against: Qt's own cost of a window of the same
// size that shows a line of text, as every real window does.
int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Bare"));
    window.setCentralWidget(new QLabel(QStringLiteral("A bare Qt window"), &window));
    window.resize(849, 698);
    window.show();
    return QApplication::exec();
}
