#pragma once
// The surface of the real windows. Every call runs on the user-interface thread: a worker's call is
// handed over and the worker waits for it; a call from the user-interface thread runs at once.

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <QMessageBox>
#include <array>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <vector>

#include "seam/surface.h"
#include "seam/worker_calls.h"

class QtSurface final : public QObject, public Surface {
 public:
  using EventSink = std::function<void(Control, UiEvent)>;

  // Create it on the user-interface thread. Every event of the windows goes to `sink`.
  explicit QtSurface(EventSink sink);

  // The widget that shows `control`; a widget that is destroyed drops out by itself.
  void Register(Control control, QWidget* widget);
  QWidget* Widget(Control control) const;

  // Runs the handler of an event of the windows. User-interface thread only.
  void Raise(Control control, UiEvent event);

  Text GetControlText(Control control) override;
  void ReadControlText(Control control, const std::function<void(std::string_view)>& read) override;
  void RunAsOneStep(const std::function<void()>& work) override;
  void SetControlText(Control control, const Text& text) override;
  void AppendControlText(Control control, const Text& text) override;
  void SetControlCaption(Control control, const Text& text) override;
  void CheckControl(Control control) override;
  Text GetSelectedText(Control control) override;
  int ShowMessage(const Text& text, int buttonSet, const Text& title) override;
  void MarkControl(Control control, const Text& mark) override;
  void AttachTooltip(Control control, const Text& tip) override;
  bool CopyToClipboard(const Text& text) override;
  // User-interface thread only.
  void Close() override;

 private:
  // A message box that a worker waits on.
  struct WorkerMessage {
    QMessageBox* box;
    std::promise<int>* answer;
    int buttonSet;
  };

  bool OnUiThread() const;
  // Runs `work` on the user-interface thread, waiting when called elsewhere; false when the surface
  // was closed before it ran.
  bool Execute(const std::function<void()>& work) { return calls_.Execute(work); }

  EventSink sink_;
  std::array<QPointer<QWidget>, kControlCount> widgets_;
  WorkerCalls calls_;
  std::vector<WorkerMessage> workerMessages_;  // user-interface thread only
};
