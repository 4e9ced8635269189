#include "MarkerDrawing.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace sonvira {
namespace {

const QColor kLine(255, 200, 40);
const QColor kPlate(0, 0, 0, 170);

// The markers' view columns within the bitmap, in order.
std::vector<std::pair<int, std::size_t>> VisibleColumns(const MarkerList& markers, int channels, ViewGeometry view,
                                                        int width) {
    std::vector<std::pair<int, std::size_t>> columns;
    const auto& all = markers.All();
    for (std::size_t i = 0; i < all.size(); ++i) {
        const int x = FrameColumn(all[i].frame, channels, view);
        if (x >= 0 && x < width) columns.emplace_back(x, i);
    }
    return columns;
}

// One view column wide, straight into the pixels row by row: a painter's rectangle per
// marker costs far more once there are hundreds of them.
void DrawLines(QImage& bitmap, const std::vector<std::pair<int, std::size_t>>& columns) {
    const double ratio = bitmap.devicePixelRatio();
    std::vector<std::pair<int, int>> spans;  // device columns [first, end)
    for (const auto& [x, index] : columns) {
        const int first = static_cast<int>(std::floor(x * ratio));
        const int end = std::max(first + 1, static_cast<int>(std::floor((x + 1) * ratio)));
        const std::pair<int, int> span{std::min(first, bitmap.width()), std::min(end, bitmap.width())};
        if (!spans.empty() && span.first <= spans.back().second)
            spans.back().second = std::max(spans.back().second, span.second);  // neighbours: one run
        else
            spans.push_back(span);
    }
    const QRgb colour = kLine.rgb();
    for (int y = 0; y < bitmap.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(bitmap.scanLine(y));
        for (const auto& [first, end] : spans) std::fill(row + first, row + end, colour);
    }
}

struct LabelPlate {
    QRect rect;  // view coordinates
    std::size_t index;
    QString label;
};

// Markers closer than a label's width show only the first label: a pile of overlapping
// plates could not be read anyway (zooming in parts them).
std::vector<LabelPlate> LabelPlates(const MarkerList& markers,
                                    const std::vector<std::pair<int, std::size_t>>& columns,
                                    const QFontMetrics& metrics) {
    std::vector<LabelPlate> plates;
    int freeFrom = std::numeric_limits<int>::min();  // where the last label ends
    for (const auto& [x, index] : columns) {
        if (x < freeFrom) continue;
        QString label = QString::fromStdString(markers.Label(index));
        const QRect rect(x + 3, 2, metrics.horizontalAdvance(label) + 4, metrics.height());
        freeFrom = rect.right() + 2;
        plates.push_back(LabelPlate{rect, index, std::move(label)});
    }
    return plates;
}

int ViewWidth(const QImage& bitmap) { return static_cast<int>(bitmap.deviceIndependentSize().width()); }

}  // namespace

void DrawMarkers(QImage& bitmap, const MarkerList& markers, int channels, ViewGeometry view) {
    if (markers.Empty() || bitmap.format() != QImage::Format_RGB32) return;
    const auto columns = VisibleColumns(markers, channels, view, ViewWidth(bitmap));
    if (columns.empty()) return;
    DrawLines(bitmap, columns);
    QPainter painter(&bitmap);
    painter.setPen(kLine);
    for (const LabelPlate& plate : LabelPlates(markers, columns, QFontMetrics(painter.font()))) {
        painter.fillRect(plate.rect, kPlate);
        painter.drawText(plate.rect, Qt::AlignCenter, plate.label);
    }
}

std::optional<std::size_t> MarkerLabelAt(const QImage& bitmap, const MarkerList& markers, int channels,
                                         ViewGeometry view, QPoint at) {
    if (markers.Empty() || bitmap.isNull()) return std::nullopt;
    const auto columns = VisibleColumns(markers, channels, view, ViewWidth(bitmap));
    const QFontMetrics metrics(QFont(), &bitmap);  // the font a painter on the bitmap starts with
    for (const LabelPlate& plate : LabelPlates(markers, columns, metrics))
        if (plate.rect.contains(at)) return plate.index;
    return std::nullopt;
}

}  // namespace sonvira
