// topng OUTDIR PICTURE.xpm...: writes each picture as OUTDIR/PICTURE.png for the
// program's resources. The XPM files stay the pictures' source; Qt reads a PNG
// in a fraction of the time its XPM reader takes, which the 280-colour logo
// made a tenth of the game's work before its first frame. A PNG written here
// holds no time or text, so each build writes the same bytes.

// Qt
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>

// system
#include <cstdio>

int main(int argc, char* argv[])
{
    if (argc < 3) {
        std::fputs("usage: topng OUTDIR PICTURE.xpm...\n", stderr);
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    for (int i = 2; i < argc; ++i) {
        const QString source = QString::fromLocal8Bit(argv[i]);
        QImageReader reader(source, "xpm");
        const QImage picture = reader.read();
        const QString target =
            folder + u'/' + QFileInfo(source).completeBaseName() + QStringLiteral(".png");
        QImageWriter writer(target, "png");
        if (picture.isNull() || !writer.write(picture)) {
            std::fprintf(
                stderr, "topng: %s: %s\n", argv[i],
                qPrintable(picture.isNull() ? reader.errorString() : writer.errorString()));
            return 1;
        }
    }
    return 0;
}
