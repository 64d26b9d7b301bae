#include "seam/surface.h"

#include <array>
#include <atomic>
#include <condition_variable>
#include <mutex>

namespace {

// The installed surface and the calls inside it. A closed surface lets no call in, so that it can be
// destroyed while workers still run.
struct Gate {
  std::mutex mutex;
  std::condition_variable left;
  Surface* surface = nullptr;
  int callsInside = 0;
};

// Never destroyed: workers may call in while the process ends.
Gate& TheGate() {
  static Gate* gate = new Gate;
  return *gate;
}

// One call through the gate: the surface to call, or none when it is closed.
class Call {
 public:
  Call() {
    Gate& gate = TheGate();
    std::lock_guard lock(gate.mutex);
    surface_ = gate.surface;
    if (surface_ != nullptr) ++gate.callsInside;
  }
  ~Call() {
    if (surface_ == nullptr) return;
    Gate& gate = TheGate();
    std::lock_guard lock(gate.mutex);
    --gate.callsInside;
    gate.left.notify_all();
  }
  Call(const Call&) = delete;
  Call& operator=(const Call&) = delete;

  Surface* operator->() const { return surface_; }
  explicit operator bool() const { return surface_ != nullptr; }

 private:
  Surface* surface_ = nullptr;
};

// Read by workers while the user-interface thread counts.
std::array<std::atomic<std::uint64_t>, kControlCount> userEdits;

}  // namespace

void InstallSurface(Surface* surface) {
  Gate& gate = TheGate();
  std::lock_guard lock(gate.mutex);
  gate.surface = surface;
}

void CloseSurface() {
  Gate& gate = TheGate();
  Surface* surface = nullptr;
  {
    std::lock_guard lock(gate.mutex);
    surface = gate.surface;
    gate.surface = nullptr;
  }
  if (surface == nullptr) return;
  // Releases the workers that wait in a call; the calls that are inside then return at once.
  surface->Close();
  std::unique_lock lock(gate.mutex);
  gate.left.wait(lock, [&] { return gate.callsInside == 0; });
}

int UnansweredMessage(int buttonSet) {
  if (buttonSet == kButtonsYesNoCancel) return kAnswerCancel;
  return buttonSet == kButtonsYesNo ? kAnswerNo : kAnswerOk;
}

Text GetControlText(Control control) {
  Call call;
  return call ? call->GetControlText(control) : Text();
}
void ReadControlText(Control control, const std::function<void(std::string_view)>& read) {
  if (Call call; call) call->ReadControlText(control, read);
}
void RunAsOneStep(const std::function<void()>& work) {
  if (Call call; call) call->RunAsOneStep(work);
}
void SetControlText(Control control, const Text& text) {
  if (Call call; call) call->SetControlText(control, text);
}
void AppendControlText(Control control, const Text& text) {
  if (Call call; call) call->AppendControlText(control, text);
}
void SetControlCaption(Control control, const Text& text) {
  if (Call call; call) call->SetControlCaption(control, text);
}
void CheckControl(Control control) {
  if (Call call; call) call->CheckControl(control);
}
Text GetSelectedText(Control control) {
  Call call;
  return call ? call->GetSelectedText(control) : Text();
}
int ShowMessage(const Text& text, int buttonSet, const Text& title) {
  Call call;
  return call ? call->ShowMessage(text, buttonSet, title) : UnansweredMessage(buttonSet);
}
void MarkControl(Control control, const Text& mark) {
  if (Call call; call) call->MarkControl(control, mark);
}
void AttachTooltip(Control control, const Text& tip) {
  if (Call call; call) call->AttachTooltip(control, tip);
}
bool CopyToClipboard(const Text& text) {
  Call call;
  return call ? call->CopyToClipboard(text) : false;
}

void NoteUserEdit(Control control) {
  userEdits[static_cast<std::size_t>(control)].fetch_add(1);
}
std::uint64_t UserEditCount(Control control) {
  return userEdits[static_cast<std::size_t>(control)].load();
}

void SetStatus(const Text& text) {
  SetControlText(Control::当前状态, text);
}
void AppendStatus(const Text& text) {
  AppendControlText(Control::当前状态, text);
}
