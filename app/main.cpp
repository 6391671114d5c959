// The launcher: starts the application.
#include <QApplication>
#include <QLabel>
#include <QMainWindow>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("ticketry"));
    window.setCentralWidget(new QLabel(QStringLiteral("ticketry")));
    window.resize(800, 600);
    window.show();
    return app.exec();
}
