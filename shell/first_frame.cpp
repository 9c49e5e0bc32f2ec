/*
 * Spends the event loop's idle moments on rendering controls into throwaway images, one control
 * each time the loop is about to wait. The object doing so is a child of the window and removes
 * itself once the controls run out or the window is exposed.
 */
#include "shell/first_frame.h"

#include <QAbstractEventDispatcher>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <QWindow>

namespace vellumkit {

namespace {

class Rehearsal final : public QObject {
 public:
  Rehearsal(QWidget* window, QList<QWidget*> controls)
      : QObject(window), m_window(window), m_controls(controls.begin(), controls.end()) {
    connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this,
            &Rehearsal::DrawNext);
  }

 private:
  void DrawNext() {
    QAbstractEventDispatcher* loop = QAbstractEventDispatcher::instance();
    while (!m_controls.isEmpty() && !m_controls.first()) m_controls.removeFirst();
    const QWindow* handle = m_window->windowHandle();
    if (m_controls.isEmpty() || (handle && handle->isExposed())) {
      // deleteLater() acts only when the loop runs again, so the signal is cut first to keep
      // DrawNext from being called meanwhile.
      disconnect(loop, nullptr, this, nullptr);
      deleteLater();
      return;
    }
    QWidget* control = m_controls.takeFirst();
    const qreal ratio = control->devicePixelRatioF();
    // The image is sized in device pixels: a control of 200 by 100 at a ratio of 1.5 needs 300 by
    // 150.
    QImage image(control->size() * ratio, QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    control->render(&image);
    // The loop looks once more at what has come meanwhile before it would wait again.
    loop->wakeUp();
  }

  QWidget* m_window;
  // A QPointer turns null when its control is deleted, which lets DrawNext skip it.
  QList<QPointer<QWidget>> m_controls;
};

}  // namespace

void RehearseFirstFrame(QWidget* window, QList<QWidget*> controls) {
  new Rehearsal(window, std::move(controls));
}

}  // namespace vellumkit
