#include "windows/desktop/program_icon.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QResource>

// The resource's initialiser is a global function, which Q_INIT_RESOURCE cannot name from
// inside a namespace, an unnamed one included.
static void InitialiseIconResource() {
    Q_INIT_RESOURCE(program_icon);
}

namespace rental::windows {

QIcon ProgramIcon() {
    // The drawing rendered at build time at each size a desktop asks for, so each size is
    // drawn for itself rather than scaled from another. Plain pixels cost a copy at start,
    // where decoding images would load Qt's image readers.
    InitialiseIconResource();
    QIcon icon;
    QDirIterator renders(QStringLiteral(":/program-icon"), QDir::Files);
    while (renders.hasNext()) {
        const QString name = renders.next();
        const int size = QFileInfo(name).baseName().toInt();
        const QByteArray pixels = QResource(name).uncompressedData();
        if (size <= 0 || pixels.size() != qsizetype(size) * size * 4) {
            continue; // not a square of red, green, blue and alpha bytes
        }
        const QImage image(reinterpret_cast<const uchar*>(pixels.constData()), size, size, size * 4,
                           QImage::Format_RGBA8888);
        icon.addPixmap(QPixmap::fromImage(image)); // copies the pixels
    }
    return icon;
}

} // namespace rental::windows
