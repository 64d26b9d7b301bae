/*
 * Runs every Surface call on a thread of its own: a call from another thread is queued as pointers
 * to its work and to a promise, and Loop carries the calls out in order while the caller waits on
 * the matching future. A call made on that thread runs at once. The texts, selections, change
 * counts, marks and tooltips are read and written only inside such calls, while the status log,
 * messages, open message boxes and clipboard sit under mutex_, so tests can read them from any
 * thread. The destructor sets stopping_, lets Loop finish the queue, then joins.
 */
#include "tests/support/memory_surface.h"

#include <future>
#include <utility>

MemorySurface::MemorySurface(EventSink sink) : sink_(std::move(sink)) {
  uiThread_ = std::thread(&MemorySurface::Loop, this);
  uiThreadId_ = uiThread_.get_id();
}

// stopping_ is set under the lock so that Loop's wait predicate sees it; Loop still empties the
// queue before it returns, so join also waits for calls already queued.
MemorySurface::~MemorySurface() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  uiThread_.join();
}

bool MemorySurface::OnUiThread() const {
  return std::this_thread::get_id() == uiThreadId_;
}

// A QueuedCall points into the stack of a caller blocked in Execute; those pointers stay valid
// until done is set.
void MemorySurface::Loop() {
  for (;;) {
    QueuedCall call;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
      // Calls already queued are still carried out, so no caller is left waiting.
      if (queue_.empty()) return;
      call = queue_.front();
      queue_.pop_front();
    }
    (*call.work)();
    // Under the lock: once released, a test may destroy the surface, and this thread must not touch
    // it after that.
    std::lock_guard lock(mutex_);
    call.done->set_value();
  }
}

// The queued pointers refer to `work` and to `done` on this caller's stack; the caller does not
// return until the promise is set, either by Loop after running the work or by Close without
// running it.
void MemorySurface::Execute(const std::function<void()>& work) {
  // A call from the user-interface thread itself (a handler, or a call made inside one) runs at once;
  // queuing it would wait for itself.
  if (OnUiThread()) {
    work();
    return;
  }
  std::promise<void> done;
  std::future<void> finished = done.get_future();
  {
    std::lock_guard lock(mutex_);
    // After Close the work is dropped and the call returns at once, so a getter then returns its
    // default-constructed value.
    if (closed_) return;
    queue_.push_back({&work, &done});
    wake_.notify_one();
  }
  finished.wait();
}

// Each queued caller is released without its work being run. Each held worker gets the automatic
// answer for its button set, and messageClosed_ wakes it.
void MemorySurface::Close() {
  std::lock_guard lock(mutex_);
  closed_ = true;
  for (const QueuedCall& call : queue_) call.done->set_value();
  queue_.clear();
  // A worker's open message box goes with the window it belonged to.
  for (const OpenMessage& open : openMessages_) *open.answer = UnansweredMessage(open.buttonSet);
  openMessages_.clear();
  messageClosed_.notify_all();
}

// Every TextChanged is counted, but only an edit box passes it on to the sink; other events always
// reach the sink when one is set.
void MemorySurface::RaiseNow(Control control, UiEvent event) {
  if (event == UiEvent::TextChanged) ++changeCounts_[control];
  if (event == UiEvent::TextChanged && !IsEditBox(control)) return;
  if (sink_) sink_(control, event);
}

void MemorySurface::Run(const std::function<void()>& work) {
  Execute(work);
}

void MemorySurface::Raise(Control control, UiEvent event) {
  Execute([&] { RaiseNow(control, event); });
}

Text MemorySurface::GetControlText(Control control) {
  Text text;
  Execute([&] { text = texts_[control]; });
  return text;
}

void MemorySurface::ReadControlText(Control control, const std::function<void(std::string_view)>& read) {
  Execute([&] { read(texts_[control]); });
}

// std::exchange clears the hook before running it, so it runs once, and a hook that calls
// BeforeNextStep sets the one for the following step.
void MemorySurface::RunAsOneStep(const std::function<void()>& work) {
  Execute([&] {
    if (beforeNextStep_) std::exchange(beforeNextStep_, {})();
  });
  Execute(work);
}

void MemorySurface::BeforeNextStep(std::function<void()> before) {
  Execute([&] { beforeNextStep_ = std::move(before); });
}

// texts_ is updated first, so a handler that reads the control sees the new text. Work runs
// without mutex_ held, which is why the status log takes the lock itself.
void MemorySurface::SetControlText(Control control, const Text& text) {
  Execute([&] {
    texts_[control] = text;
    if (control == Control::当前状态) {
      std::lock_guard lock(mutex_);
      statusLog_.push_back(text);
      return;
    }
    if (control == Control::层次组合框 || control == Control::延时组合框) return;
    RaiseNow(control, UiEvent::TextChanged);
  });
}

// The status log records the whole box after the append: "s1" followed by "+s2" is logged as
// "s1+s2". An append also drops any highlighted selection.
void MemorySurface::AppendControlText(Control control, const Text& text) {
  Execute([&] {
    Text& box = texts_[control];
    box += text;
    selections_.erase(control);
    if (control == Control::当前状态) {
      std::lock_guard lock(mutex_);
      statusLog_.push_back(box);
      return;
    }
    RaiseNow(control, UiEvent::TextChanged);
  });
}

void MemorySurface::CheckControl(Control control) {
  Execute([&] { checked_ = control; });
}

std::optional<Control> MemorySurface::Checked() {
  std::optional<Control> checked;
  Execute([&] { checked = checked_; });
  return checked;
}

void MemorySurface::SetControlCaption(Control control, const Text& text) {
  Execute([&] { texts_[control] = text; });
}

Text MemorySurface::GetSelectedText(Control control) {
  Text text;
  Execute([&] { text = selections_[control]; });
  return text;
}

// fromWorker is decided before Execute, because inside Execute the code always runs on the
// user-interface thread. In `answer`, -1 means the box is still open; CloseMessage or Close writes
// the real answer through the pointer kept in openMessages_.
int MemorySurface::ShowMessage(const Text& text, int buttonSet, const Text& title) {
  const int autoAnswer = UnansweredMessage(buttonSet);
  int answer = -1;
  bool held = false;
  const bool fromWorker = !OnUiThread();
  Execute([&] {
    std::lock_guard lock(mutex_);
    messages_.push_back({text, buttonSet, title});
    held = holdMessages_ && fromWorker;
    if (held) openMessages_.push_back({&answer, buttonSet});
    // Signalled under the lock: a test that ends as soon as it sees the message may destroy the
    // surface, and this worker must not touch it after that.
    messageShown_.notify_all();
  });
  if (!held) return autoAnswer;
  // The box blocks this worker alone: the user-interface thread goes on with other work meanwhile.
  std::unique_lock lock(mutex_);
  messageClosed_.wait(lock, [&] { return answer != -1; });
  return answer;
}

void MemorySurface::MarkControl(Control control, const Text& mark) {
  Execute([&] { marks_[control] = mark; });
}

Text MemorySurface::Mark(Control control) {
  Text mark;
  Execute([&] { mark = marks_[control]; });
  return mark;
}

void MemorySurface::AttachTooltip(Control control, const Text& tip) {
  Execute([&] { tooltips_.emplace_back(control, tip); });
}

// Runs on the caller's thread under mutex_ rather than on the user-interface thread.
bool MemorySurface::CopyToClipboard(const Text& text) {
  std::lock_guard lock(mutex_);
  if (!clipboardWorks_) return false;
  clipboard_ = text;
  return true;
}

void MemorySurface::UserEdit(Control control, const Text& text) {
  Execute([&] {
    texts_[control] = text;
    NoteUserEdit(control);
    RaiseNow(control, UiEvent::TextChanged);
  });
}

// Text and selection are set to the same entry before the event is raised, so GetSelectedText in
// the handler returns the whole entry.
void MemorySurface::ChooseListEntry(Control control, const Text& entry) {
  Execute([&] {
    texts_[control] = entry;
    selections_[control] = entry;
    RaiseNow(control, UiEvent::ListEntryChosen);
  });
}

Text MemorySurface::Peek(Control control) {
  return GetControlText(control);
}

std::vector<Text> MemorySurface::StatusLog() {
  std::lock_guard lock(mutex_);
  return statusLog_;
}

std::vector<MemorySurface::Message> MemorySurface::Messages() {
  std::lock_guard lock(mutex_);
  return messages_;
}

// The predicate is checked first, so this returns true at once when `count` boxes have already
// been shown, and then again on each ShowMessage notify.
bool MemorySurface::WaitForMessages(std::size_t count, std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  return messageShown_.wait_for(lock, timeout, [&] { return messages_.size() >= count; });
}

int MemorySurface::TextChangedCount(Control control) {
  int count = 0;
  Execute([&] { count = changeCounts_[control]; });
  return count;
}

std::vector<std::pair<Control, Text>> MemorySurface::Tooltips() {
  std::vector<std::pair<Control, Text>> tips;
  Execute([&] { tips = tooltips_; });
  return tips;
}

Text MemorySurface::Clipboard() {
  std::lock_guard lock(mutex_);
  return clipboard_;
}

void MemorySurface::SetClipboardWorks(bool works) {
  std::lock_guard lock(mutex_);
  clipboardWorks_ = works;
}

void MemorySurface::HoldMessages(bool hold) {
  std::lock_guard lock(mutex_);
  holdMessages_ = hold;
}

// The answer must not be -1, because -1 is the value that keeps a held worker waiting. Boxes are
// closed oldest first.
bool MemorySurface::CloseMessage(int answer) {
  {
    std::lock_guard lock(mutex_);
    if (openMessages_.empty()) return false;
    *openMessages_.front().answer = answer;
    openMessages_.pop_front();
  }
  messageClosed_.notify_all();
  return true;
}

std::size_t MemorySurface::OpenMessageCount() {
  std::lock_guard lock(mutex_);
  return openMessages_.size();
}
