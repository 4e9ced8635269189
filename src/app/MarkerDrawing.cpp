#include "MarkerDrawing.h"

#include <QFontMetrics>
#include <QPainter>

namespace sonvira {
namespace {

const QColor kLine(255, 200, 40);
const QColor kPlate(0, 0, 0, 170);

}  // namespace

void DrawMarkers(QImage& bitmap, const MarkerList& markers, int channels, ViewGeometry view) {
    if (markers.Empty()) return;
    QPainter painter(&bitmap);
    const QFontMetrics metrics(painter.font());
    const int width = static_cast<int>(bitmap.deviceIndependentSize().width());
    const int height = static_cast<int>(bitmap.deviceIndependentSize().height());
    const auto& all = markers.All();
    for (std::size_t i = 0; i < all.size(); ++i) {
        const int x = MarkerColumn(static_cast<int32_t>(int64_t{all[i].frame} * channels), view);
        if (x < 0 || x >= width) continue;
        painter.fillRect(QRect(x, 0, 1, height), kLine);
        const QString label = QString::fromStdString(markers.Label(i));
        const QRect text(x + 3, 2, metrics.horizontalAdvance(label) + 4, metrics.height());
        painter.fillRect(text, kPlate);
        painter.setPen(kLine);
        painter.drawText(text, Qt::AlignCenter, label);
    }
}

}  // namespace sonvira
