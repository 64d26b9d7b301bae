#include "cli/terminal_surface.h"

#include <QThread>
#include <utility>

TerminalSurface::TerminalSurface(EventSink sink, MessageShown message)
    : sink_(std::move(sink)),
      message_(std::move(message)),
      calls_(
          [this](std::function<void()> run) {
            QMetaObject::invokeMethod(this, std::move(run), Qt::QueuedConnection);
          },
          [this] { return OnOwnThread(); }) {}

bool TerminalSurface::OnOwnThread() const {
  return QThread::currentThread() == thread();
}

void TerminalSurface::Close() {
  calls_.Close();
}

void TerminalSurface::Changed(Control control) {
  if (IsEditBox(control) && sink_) sink_(control, UiEvent::TextChanged);
}

Text TerminalSurface::GetControlText(Control control) {
  Text text;
  calls_.Execute([&] { text = texts_[static_cast<int>(control)]; });
  return text;
}

void TerminalSurface::ReadControlText(Control control, const std::function<void(std::string_view)>& read) {
  calls_.Execute([&] { read(texts_[static_cast<int>(control)]); });
}

void TerminalSurface::RunAsOneStep(const std::function<void()>& work) {
  calls_.Execute(work);
}

void TerminalSurface::SetControlText(Control control, const Text& text) {
  calls_.Execute([&] {
    texts_[static_cast<int>(control)] = text;
    Changed(control);
  });
}

void TerminalSurface::AppendControlText(Control control, const Text& text) {
  calls_.Execute([&] {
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
  calls_.Execute([&] {
    if (message_) message_(text, title);
  });
  // Nobody is there to answer a question: it gets the answer of its Esc, the safe one (OK for a
  // message that asks nothing).
  return UnansweredMessage(buttonSet);
}

void TerminalSurface::MarkControl(Control control, const Text& mark) {
  calls_.Execute([&] {
    if (mark_) mark_(control, mark);
  });
}
