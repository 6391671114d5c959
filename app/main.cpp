// The launcher: the program the run command starts (app/startup.h).
#include "app/startup.h"

#include "runtime/ui/language.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("ticketry"));
    rt::ui::useProgramLanguage();
    return ticketry::startApplication(QApplication::arguments());
}
