#include "cli/terminal_surface.h"

#include <QThread>
#include <algorithm>
#include <utility>

namespace {

// The controls whose text the user edits in the window, and whose every change raises its event.
bool IsEditBox(Control control) {
  return control == Control::关键词编辑框 || control == Control::一级结果框 || control == Control::配制编辑框;
}

}  // namespace

TerminalSurface::TerminalSurface(EventSink sink, MessageShown message)
    : sink_(std::move(sink)), message_(std::move(message)) {}

bool TerminalSurface::OnOwnThread() const {
  return QThread::currentThread() == thread();
}

bool TerminalSurface::Execute(const std::function<void()>& work) {
  if (OnOwnThread()) {
    work();
    return true;
  }
  // The worker waits until the event loop has run the work, its events' handlers (the saves) included;
  // so one worker's calls take effect in its order, as in the window.
  auto call = std::make_shared<WorkerCall>();
  call->work = &work;
  std::future<bool> ran = call->ran.get_future();
  {
    std::lock_guard lock(callsMutex_);
    if (closed_) return false;
    waiting_.push_back(call);
  }
  QMetaObject::invokeMethod(this, [this, call] { RunWorkerCall(call); }, Qt::QueuedConnection);
  return ran.get();
}

void TerminalSurface::RunWorkerCall(const std::shared_ptr<WorkerCall>& call) {
  {
    std::lock_guard lock(callsMutex_);
    // Not waiting any more: the surface was closed and released the worker undone.
    if (std::erase(waiting_, call) == 0) return;
  }
  (*call->work)();
  call->ran.set_value(true);
}

void TerminalSurface::Close() {
  std::lock_guard lock(callsMutex_);
  closed_ = true;
  for (const auto& call : waiting_) call->ran.set_value(false);
  waiting_.clear();
}

void TerminalSurface::Changed(Control control) {
  if (IsEditBox(control) && sink_) sink_(control, UiEvent::TextChanged);
}

Text TerminalSurface::GetControlText(Control control) {
  Text text;
  Execute([&] { text = texts_[static_cast<int>(control)]; });
  return text;
}

void TerminalSurface::ReadControlText(Control control, const std::function<void(std::string_view)>& read) {
  Execute([&] { read(texts_[static_cast<int>(control)]); });
}

void TerminalSurface::RunAsOneStep(const std::function<void()>& work) {
  Execute(work);
}

void TerminalSurface::SetControlText(Control control, const Text& text) {
  Execute([&] {
    texts_[static_cast<int>(control)] = text;
    Changed(control);
  });
}

void TerminalSurface::AppendControlText(Control control, const Text& text) {
  Execute([&] {
    texts_[static_cast<int>(control)] += text;
    Changed(control);
  });
}

// Captions, the checked button, balloon tips and the clipboard are the windows' own: the terminal has
// none of them, and no command reads them back.
void TerminalSurface::SetControlCaption(Control, const Text&) {}
void TerminalSurface::CheckControl(Control) {}
void TerminalSurface::AttachTooltip(Control, const Text&) {}
bool TerminalSurface::CopyToClipboard(const Text&) {
  return false;
}

// No list entry is ever chosen in the terminal.
Text TerminalSurface::GetSelectedText(Control) {
  return {};
}

int TerminalSurface::ShowMessage(const Text& text, int buttonSet, const Text& title) {
  Execute([&] {
    if (message_) message_(text, title);
  });
  // Nobody is there to answer a question: it gets the answer of its Esc, the safe one (OK for a
  // message that asks nothing).
  return UnansweredMessage(buttonSet);
}

void TerminalSurface::MarkControl(Control control, const Text& mark) {
  Execute([&] {
    if (mark_) mark_(control, mark);
  });
}
