/*
 * Copies a bitmap owned elsewhere to the screen and hands each mouse and wheel event to a
 * callback, asking OnRender for a fresh bitmap only when the current one no longer fits.
 */
#include "TPaintBox.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

namespace sonvira {

TPaintBox::TPaintBox(QWidget* parent) : QWidget(parent) {
    setObjectName("PaintBox1");
    setAccessibleName("Wellenform");
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(false);
}

void TPaintBox::paintEvent(QPaintEvent*) {
    // A missing bitmap, a resize or a move to a screen with another scale all call for a redraw
    // before copying.
    if (OnRender && (!Bitmap || Bitmap->deviceIndependentSize() != QSizeF(size()) ||
                     Bitmap->devicePixelRatio() != devicePixelRatioF()))
        OnRender();
    if (!Bitmap) return;
    QPainter painter(this);
    painter.drawImage(0, 0, *Bitmap);
}

void TPaintBox::mousePressEvent(QMouseEvent* event) {
    if (OnMouseDown) OnMouseDown(event);
}
void TPaintBox::mouseMoveEvent(QMouseEvent* event) {
    if (OnMouseMove) OnMouseMove(event);
}
void TPaintBox::mouseReleaseEvent(QMouseEvent* event) {
    if (OnMouseUp) OnMouseUp(event);
}
void TPaintBox::wheelEvent(QWheelEvent* event) {
    if (OnWheel) OnWheel(event);
}
void TPaintBox::mouseDoubleClickEvent(QMouseEvent* event) {
    // Without this callback, QWidget's default handling delivers the second click as another
    // press.
    if (OnDoubleClick)
        OnDoubleClick(event);
    else
        QWidget::mouseDoubleClickEvent(event);
}

}  // namespace sonvira
