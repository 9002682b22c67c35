#include "app/pictures.h"
#include "app/sound/desktopsound.h"
#include "app/zunpo.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("zunpo"));
    QApplication::setOrganizationName(QStringLiteral("zunpo"));
    QGuiApplication::setDesktopFileName(QStringLiteral("io.github.zunpo.Zunpo"));
    QApplication::setWindowIcon(zunpo::pictures::windowIcon());

    const auto sound = zunpo::makeDesktopSound();
    zunpo::Zunpo game(*sound, QCoreApplication::applicationDirPath(),
                      zunpo::ScoreStore::userFilePath());
    game.mainform().show();
    return app.exec();
}
