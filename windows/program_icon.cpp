#include "program_icon.h"

#include "fonts.h"

#include <QFont>
#include <QIcon>
#include <QPainter>
#include <QPixmap>

QIcon ProgramIcon() {
    // Drawn rather than shipped: the program installs no files besides itself. One size in
    // the regular weight, which is already loaded, keeps it cheap at start; Qt scales it.
    constexpr int size = 32;
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 255));
    painter.drawRoundedRect(QRectF(0.5, 0.5, size - 1.0, size - 1.0), size / 6.0, size / 6.0);
    QFont font(QString::fromLatin1(RequestedFamily));
    font.setPixelSize(size * 3 / 4);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRect(0, 0, size, size), Qt::AlignCenter, QStringLiteral("$"));
    painter.end();
    return QIcon(pixmap);
}
