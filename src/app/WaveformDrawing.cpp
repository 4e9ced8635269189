#include "WaveformDrawing.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace sonvira {
namespace {

const QColor kBackground(96, 0, 0);
const QColor kBand(128, 128, 255);
const QColor kLine(0, 255, 0);
const QColor kAnchor(0, 255, 255);

// The device columns of view column x: [first, first + count).
struct DeviceColumns {
    int first, count;
};
DeviceColumns ColumnsOf(int64_t x, double ratio) {
    const auto first = static_cast<int64_t>(std::floor(static_cast<double>(x) * ratio));
    const auto next = static_cast<int64_t>(std::floor(static_cast<double>(x + 1) * ratio));
    const auto clampInt = [](int64_t v) { return static_cast<int>(std::clamp<int64_t>(v, -1, 1 << 24)); };
    return {clampInt(first), clampInt(std::max<int64_t>(next - first, 1))};
}

// Row y of the bitmap. The bits are taken once per fill: QImage::scanLine() checks for a
// shared copy on every call, which cost more than the pixels themselves.
QRgb* Row(uchar* bits, qsizetype stride, int y) { return reinterpret_cast<QRgb*>(bits + y * stride); }

void FillColumns(QImage& bitmap, DeviceColumns columns, int top, int bottom, QRgb colour) {
    const int x0 = std::max(columns.first, 0), x1 = std::min(columns.first + columns.count, bitmap.width());
    top = std::max(top, 0);
    bottom = std::min(bottom, bitmap.height() - 1);
    if (x0 >= x1 || top > bottom) return;
    uchar* bits = bitmap.bits();
    const qsizetype stride = bitmap.bytesPerLine();
    for (int y = top; y <= bottom; ++y) std::fill(Row(bits, stride, y) + x0, Row(bits, stride, y) + x1, colour);
}

// Larger values lower, the zero line in the middle.
int RowOf(int16_t value, int height) { return static_cast<int>(int64_t{value} * (height - 1) / 65536 + height / 2); }

// One span per device column, each reaching back to its left neighbour's so the envelope
// has no gaps: at full zoom consecutive samples are joined.
void DrawEnvelope(QImage& bitmap, const AudioDocument& doc, ViewGeometry view, double ratio, const PeakSummary* peaks) {
    const RawSamples samples = SamplesOf(doc);
    const int64_t count = samples.Count();
    const int64_t origin = int64_t{view.scroll} * view.zoom;
    const bool usePeaks = peaks && peaks->Describes(samples);
    const int h = bitmap.height();
    const QRgb colour = kLine.rgb();
    PeakRange previous;
    for (int d = 0; d < bitmap.width(); ++d) {
        const double perColumn = view.zoom / ratio;  // sample positions per device column
        const int64_t first = origin + static_cast<int64_t>(std::floor(d * perColumn));
        const int64_t last = std::max(first + 1, origin + static_cast<int64_t>(std::floor((d + 1) * perColumn)));
        if (first >= count) break;
        if (last <= 0) continue;
        PeakRange range;
        if (usePeaks) {
            range = peaks->MinMax(samples, first, last);
        } else {
            for (int64_t i = std::max<int64_t>(first, 0); i < std::min(last, count); ++i) range.Add(samples.At(i));
        }
        if (range.Empty()) continue;
        PeakRange drawn = range;
        if (!previous.Empty()) {
            drawn.min = std::min(range.min, previous.max);
            drawn.max = std::max(range.max, previous.min);
        }
        // The lower value is the upper row.
        const int top = RowOf(drawn.min, h), bottom = RowOf(drawn.max, h);
        FillColumns(bitmap, {d, 1}, top, bottom, colour);
        previous = range;
    }
}

}  // namespace

RawSamples SamplesOf(const AudioDocument& doc) {
    if (!doc.SampleData) return {};
    return {doc.SampleData, doc.DataSize, doc.Is16Bit};
}

void DrawWaveform(QImage& bitmap, const AudioDocument& doc, ViewGeometry view, int32_t playMarkerX,
                  const PeakSummary* peaks) {
    const int w = bitmap.width(), h = bitmap.height();
    bitmap.fill(kBackground);
    if (w == 0 || h == 0 || view.zoom <= 0) return;
    const double ratio = bitmap.devicePixelRatio();
    const int32_t xa = ColumnOf(doc.SelAnchor, view);
    const int32_t xe = ColumnOf(doc.SelEnd, view);
    if (xa != xe) {
        const DeviceColumns from = ColumnsOf(std::min(xa, xe), ratio), to = ColumnsOf(std::max(xa, xe), ratio);
        FillColumns(bitmap, {from.first, to.first + to.count - from.first}, 0, h - 1, kBand.rgb());
    }
    if (doc.SampleData) DrawEnvelope(bitmap, doc, view, ratio, peaks);
    FillColumns(bitmap, ColumnsOf(xa, ratio), 0, h - 1, kAnchor.rgb());
    InvertColumn(bitmap, playMarkerX);
}

void InvertColumn(QImage& bitmap, int32_t x) {
    const DeviceColumns columns = ColumnsOf(x, bitmap.devicePixelRatio());
    const int x0 = std::max(columns.first, 0), x1 = std::min(columns.first + columns.count, bitmap.width());
    if (x0 >= x1) return;
    uchar* bits = bitmap.bits();
    const qsizetype stride = bitmap.bytesPerLine();
    for (int y = 0; y < bitmap.height(); ++y) {
        QRgb* row = Row(bits, stride, y);
        for (int c = x0; c < x1; ++c) row[c] ^= 0x00FFFFFF;  // white drawn by exclusive-or
    }
}

}  // namespace sonvira
