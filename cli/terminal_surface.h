#pragma once
// The surface of the terminal: the boxes, the fields and the status line without any widget, so that the
// crawl and the refining commands run exactly as in the window, the same handlers saving the same boxes
// to the same files. A worker's call is carried out on the thread that created the surface (the one that
// runs the event loop), while the worker waits; a call from that thread runs at once. What the window
// would show for the user to read (a message box, a box's mark) goes to the command.

#include <QObject>
#include <array>
#include <functional>

#include "seam/surface.h"
#include "seam/worker_calls.h"

class TerminalSurface final : public QObject, public Surface {
 public:
  using EventSink = std::function<void(Control, UiEvent)>;

  // What the window would show in a message box; the terminal answers it as its Esc would (OK for a
  // message without a question). Called on the surface's thread.
  using MessageShown = std::function<void(const Text& text, const Text& title)>;
  // A box's mark was set or taken away (the empty text). Called on the surface's thread.
  using MarkShown = std::function<void(Control box, const Text& mark)>;

  // Create it on the thread that runs the event loop. The text-changed events of the boxes go to `sink`.
  TerminalSurface(EventSink sink, MessageShown message);

  // From now on the marks go to `mark`; before, nobody is told of them. The surface's thread.
  void ShowMarksWith(MarkShown mark) { mark_ = std::move(mark); }

  // The status line as it reads now. Surface's thread only.
  const Text& Status() const { return texts_[static_cast<int>(Control::当前状态)]; }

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
  void Close() override;

 private:
  bool OnOwnThread() const;
  // After a change of an edit box's text: its one text-changed event.
  void Changed(Control control);

  EventSink sink_;
  MessageShown message_;
  MarkShown mark_;
  std::array<Text, kControlCount> texts_;  // the surface's thread only
  // Runs a call on the surface's thread, waiting when it comes from a worker; false when the surface was
  // closed before it ran.
  WorkerCalls calls_;
};
